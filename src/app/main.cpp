#include "shared/Log.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvo"));
    QApplication::setOrganizationName(QStringLiteral("Orvo"));
    QApplication::setDesktopFileName(QStringLiteral("com.orvo.island"));
    Log::install();

    QTextStream(stderr) << "Orvo: the island window is not built yet; nothing to show.\n";
    return 0;
}
