#pragma once

#include "fakes/TestMain.h"
#include "design/Symbol.h"

// The weather's test classes live in two files; main runs both groups.
int runWeatherClientTests(int argc, char **argv);
int runWeatherServiceTests(int argc, char **argv);
