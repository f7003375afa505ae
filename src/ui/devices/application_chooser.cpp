/*
 * Lists the application bundles of a folder in a small window over the caller's window and hands
 * the chosen path, or nothing on cancel, to a completion. begin() gathers the entries, makes the
 * chooser and shows its QML view, which gets the chooser as a property. Confirming, cancelling and
 * closing all meet in end(), which hides the window and leaves the completion and the deletion to
 * a later main-queue step.
 */
#include "ui/devices/application_chooser.h"

#include "platform/applications.h"
#include "platform/dispatch.h"
#include "platform/qt/window.h"
#include "ui/look/glass_host.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <algorithm>
#include <filesystem>

namespace ui {

namespace {

constexpr std::string_view kBundleExtension = ".app";

// The path must be longer than the extension, so "A.app" passes and a bare ".app" does not. The
// comparison is case-sensitive.
bool endsWithBundleExtension(const std::string& path) {
    return path.size() > kBundleExtension.size() &&
           path.compare(path.size() - kBundleExtension.size(), kBundleExtension.size(), kBundleExtension) ==
               0;
}

// Appends to out, so the recursive call adds to the same list; a folder that can't be listed adds
// nothing.
void collect(std::string_view folder, bool descend, std::vector<ApplicationBundleEntry>& out) {
    const auto entries = platform::contentsOfDirectory(folder);
    if (!entries) return;
    for (const std::string& path : *entries) {
        if (endsWithBundleExtension(path)) {
            // A path with the extension but no readable bundle is skipped, and is not searched as
            // a folder either.
            if (!platform::Bundle::at(path)) continue;
            out.push_back(
                {path, std::filesystem::path(path).stem().string(), platform::workspace::icon(path)});
        } else if (descend && platform::isDirectory(path)) {
            // One level down, as "Utilities" holds its own applications.
            collect(path, false, out);
        }
    }
}

template <class Field> QStringList listOf(const std::vector<ApplicationBundleEntry>& entries, Field field) {
    QStringList out;
    for (const ApplicationBundleEntry& e : entries)
        out.push_back(QString::fromStdString(field(e)));
    return out;
}

} // namespace

std::vector<ApplicationBundleEntry> applicationBundles(std::string_view folder) {
    std::vector<ApplicationBundleEntry> out;
    collect(folder, true, out);
    // Names compare by bytes, so "B" comes before "a"; entries with equal names keep the order in
    // which they were found.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return out;
}

// Returns null, without ever calling the completion, when the item has no window or engine or the
// view can't be made. Otherwise the chooser belongs to the parent's window and deletes itself
// after it ends, so the caller must not keep the plain pointer beyond that.
ApplicationChooser* ApplicationChooser::begin(QQuickItem* from, std::string_view folder,
                                              Completion completion) {
    if (!from) return nullptr;
    platform::qt::Window* parent = platform::qt::Window::from(from->window());
    QQmlEngine* engine = qmlEngine(from);
    if (!parent || !engine) return nullptr;
    auto* chooser = new ApplicationChooser(*parent, applicationBundles(folder), std::move(completion));
    if (!chooser->build(*engine)) {
        delete chooser;
        return nullptr;
    }
    return chooser;
}

ApplicationChooser::ApplicationChooser(platform::qt::Window& parent,
                                       std::vector<ApplicationBundleEntry> entries, Completion completion)
    // It goes with the window it was opened over, at the latest.
    : QObject(&parent.quickWindow()), entries_(std::move(entries)), completion_(std::move(completion)),
      parentWindow_(&parent.quickWindow()) {
    window_ = std::make_unique<platform::qt::Window>(nullptr, false);
    window_->setTitle(QString::fromUtf8(kTitle));
    window_->setParentWindow(&parent);
    window_->setMinimumContentSize(QSizeF(320, 300));
    const QRectF over = parent.frame();
    const QSizeF size(360, 420);
    // Centred across the parent and 60 below its top edge: a parent at x 100, y 50 and 800 wide
    // has its centre at 500, which puts the chooser at x 320, y 110.
    window_->setFrame(
        QRectF(over.center().x() - size.width() / 2, over.top() + 60, size.width(), size.height()));
    window_->onClose = [this] { cancel(); };
}

ApplicationChooser::~ApplicationChooser() {
    // The view and its host go before the window they sit in.
    window_->setContent(nullptr);
}

// The window is ordered front only once its content is in place; on failure nothing has been shown
// and begin() deletes the chooser.
bool ApplicationChooser::build(QQmlEngine& engine) {
    auto view =
        GlassHost::create(engine, QStringLiteral("Brevaly.Devices"), QStringLiteral("ApplicationChooserView"),
                          {{QStringLiteral("chooser"), QVariant::fromValue(this)}});
    if (!view) return false;
    window_->setContent(std::make_unique<GlassHost>(window_->quickWindow(), std::move(view),
                                                    window_->frame().size(), GlassHost::Material::sidebar,
                                                    nullptr));
    window_->makeKeyAndOrderFront();
    return true;
}

// The three lists run parallel to entries_, so a row index in QML is also the index that select()
// takes.
QStringList ApplicationChooser::names() const {
    return listOf(entries_, [](const ApplicationBundleEntry& e) { return e.name; });
}

QStringList ApplicationChooser::iconPaths() const {
    return listOf(entries_, [](const ApplicationBundleEntry& e) { return e.icon.path; });
}

QStringList ApplicationChooser::iconSymbols() const {
    return listOf(entries_, [](const ApplicationBundleEntry& e) { return e.icon.symbol; });
}

void ApplicationChooser::select(int index) {
    // An index out of range clears the selection: with three entries, 3 and -1 both give -1.
    const int next = index >= 0 && index < static_cast<int>(entries_.size()) ? index : -1;
    if (next == selected_) return;
    selected_ = next;
    emit selectedChanged();
}

void ApplicationChooser::confirm() {
    if (selected_ < 0) return;
    end(entries_[static_cast<std::size_t>(selected_)].path);
}

void ApplicationChooser::cancel() {
    end(std::nullopt);
}

void ApplicationChooser::end(std::optional<std::string> path) {
    // The first ending wins. completion_ is moved out below, so a second pass would have none to
    // call.
    if (ended_) return;
    ended_ = true;
    window_->orderOut();
    // Later, as the open panel's completion: the page that opened it may be gone by then, and the handler
    // that ended it has returned before the chooser goes.
    platform::dispatcher().main().async([self = QPointer<ApplicationChooser>(this), parent = parentWindow_,
                                         completion = std::move(completion_), path = std::move(path)] {
        // An empty optional tells the completion that the choice was cancelled; it is not called
        // once the parent window is gone.
        if (parent && completion) completion(path);
        // The pointer is null if the parent window has already taken the chooser with it, and
        // deleting null does nothing.
        delete self.data();
    });
}

} // namespace ui
