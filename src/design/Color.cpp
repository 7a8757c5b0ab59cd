#include "Color.h"

Color *Color::instance()
{
    static auto *tokens = new Color;
    return tokens;
}

Color *Color::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}
