#pragma once

#include "shared/SettingsEnums.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>

class AppSettings;
class ShelfService;

// What the island pane shows and does: the pages with their order and
// switches, the preview beside the notch, the drop zones and the shelf.
// Every change goes straight to the settings (or the shelf).
class IslandPanePresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(ShelfService *shelf READ shelf WRITE setShelf NOTIFY shelfChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    // One row per page of the page order: {name, title, symbol, color,
    // enabled, canMoveUp, canMoveDown}.
    Q_PROPERTY(QVariantList pages READ pages NOTIFY pagesChanged)
    // The titles of the enabled pages, in order, and the index of the
    // selected page among them (-1 when it is a disabled one).
    Q_PROPERTY(QStringList previewChoices READ previewChoices NOTIFY pagesChanged)
    Q_PROPERTY(int previewIndex READ previewIndex WRITE setPreviewIndex NOTIFY previewChanged)
    Q_PROPERTY(QString shelfText READ shelfText NOTIFY shelfItemsChanged)
    Q_PROPERTY(bool shelfClearable READ shelfClearable NOTIFY shelfItemsChanged)

public:
    explicit IslandPanePresenter(QObject *parent = nullptr);

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);
    ShelfService *shelf() const { return m_shelf; }
    void setShelf(ShelfService *shelf);

    static QVariantMap texts();
    QVariantList pages() const;
    QStringList previewChoices() const;
    int previewIndex() const;
    void setPreviewIndex(int index);
    QString shelfText() const;
    bool shelfClearable() const;

    Q_INVOKABLE void move(const QString &page, int offset);
    Q_INVOKABLE void setPageEnabled(const QString &page, bool enabled);
    Q_INVOKABLE void clearShelf();

    // "Vide", "1 fichier", "3 fichiers".
    static QString shelfText(int count);
    // The colour of the settings pane that belongs to the page.
    static QColor pageColor(IslandPage page);

signals:
    void settingsChanged();
    void shelfChanged();
    void pagesChanged();
    void previewChanged();
    void shelfItemsChanged();

private:
    QPointer<AppSettings> m_settings;
    QPointer<ShelfService> m_shelf;
};
