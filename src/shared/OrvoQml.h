#pragma once

class QQmlEngine;

namespace OrvoQml {

// Registers the C++ and QML types of the `Orvo` module. The module is built
// without a QML plugin (the program links its objects, the tests load
// liborvo.so), so nothing registers it behind our back: every program and
// test that loads Orvo QML calls this (or `prepare`) first.
void registerTypes();

// registerTypes(), plus qrc:/ as an import path of `engine`, where the module's
// qmldir and files live (qrc:/Orvo/…).
void prepare(QQmlEngine &engine);

} // namespace OrvoQml
