// A link any web page can open: the URL command router reads it. Whatever
// the text, one URL makes at most one change, a page or pane it names is one
// of ours (else none is named), and only our own schemes make anything
// happen. The query value is non-empty when found, and parsing is the same
// when the text comes again.
//
// The capture command is judged, not run (it creates folders): the folder
// check has a target of its own (fuzz_capture_folder).

#include "app/UrlCommandRouter.h"

#include <cstdlib>

namespace {

class Recorder final : public UrlCommandTarget
{
public:
    bool expanded = false;
    bool paused = false;
    int changes = 0;
    QString named;

    bool isIslandExpanded() const override { return expanded; }
    void expandIsland(const QString &page) override { change(page, UrlCommandRouter::pageNames()); }
    void collapseIsland() override { ++changes; }
    void selectPage(const QString &page) override
    {
        if (page.isEmpty())
            std::abort();
        change(page, UrlCommandRouter::pageNames());
    }
    void swipe(int direction) override
    {
        if (direction != 1 && direction != -1)
            std::abort();
        ++changes;
    }
    void showSettings(const QString &pane) override { change(pane, UrlCommandRouter::paneNames()); }
    bool isFocusPaused() const override { return paused; }
    void startFocus() override { ++changes; }
    void pauseFocus() override { ++changes; }
    void resumeFocus() override { ++changes; }
    void skipFocusPhase() override { ++changes; }
    void stopFocus() override { ++changes; }
    void showDemo(Demo) override { ++changes; }
    void capture(const QString &) override { std::abort(); }

private:
    void change(const QString &name, const QStringList &known)
    {
        if (!name.isEmpty() && !known.contains(name))
            std::abort();
        ++changes;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the state the command finds; the rest is the URL.
    const bool expanded = data[0] & 1;
    const bool paused = data[0] & 2;
    const QString url = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const auto command = UrlCommandRouter::parse(url);
    if (command != UrlCommandRouter::parse(url))
        std::abort();
    const bool ours = url.startsWith(u"orvo:") || url.startsWith(u"veyra:");
    if (command && !ours)
        std::abort();

    const auto dir = UrlCommandRouter::queryValue(url, QStringLiteral("dir"));
    if (dir && dir->isEmpty())
        std::abort();
    if (command && command->name == u"capture")
        return 0;

    Recorder target;
    target.expanded = expanded;
    target.paused = paused;
    UrlCommandRouter::handle(url, target);
    if (target.changes > 1 || (!command && target.changes != 0))
        std::abort();
    return 0;
}
