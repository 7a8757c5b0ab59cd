#include "IslandPageViews.h"

#include "shared/Log.h"


using namespace Qt::StringLiterals;

IslandPageViews::IslandPageViews(QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
}

IslandPageViews *IslandPageViews::create(QQmlEngine *engine, QJSEngine *)
{
    return new IslandPageViews(engine);
}

QString IslandPageViews::pageViewName(IslandPage page)
{
    const QString name = SettingsEnums::caseName(page);
    return name.at(0).toUpper() + name.mid(1) + u"PageView"_s;
}

QQmlComponent *IslandPageViews::component(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    const auto found = m_components.constFind(name);
    if (found != m_components.constEnd())
        return found->data();

    // Resolved through the module, so a type of either kind is found; an
    // unknown name only makes a component in the error state.
    auto *component = new QQmlComponent(m_engine, this);
    component->setData("import Orvo\n" + name.toUtf8() + " {}\n", QUrl(u"qrc:/Orvo/island/views/"_s + name + u"Host.qml"_s));
    if (!component->isReady()) {
        // A view that exists but does not load is a fault worth a line; a
        // view the program does not have yet is not.
        if (!component->errorString().contains(u" is not a type"_s))
            qCWarning(lcIsland).noquote() << name << u"does not load:"_s << component->errorString().trimmed();
        delete component;
        component = nullptr;
    }
    m_components.insert(name, component);
    return component;
}
