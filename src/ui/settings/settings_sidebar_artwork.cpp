/*
 * Assembles SVG documents from a shared header and per-icon bodies, checks each with the Qt SVG
 * renderer, and keeps the valid ones in a table built once. The lookup by name and the item's
 * drawing both read that table, so an icon reported as present is one that can be drawn.
 */
#include "ui/settings/settings_sidebar_artwork.h"

#include "ui/settings/settings_sidebar_state.h"

#include <QPainter>
#include <QSvgRenderer>
#include <array>
#include <utility>

namespace ui {

namespace {

// Left open on purpose: images() appends a body and the closing tag. Stroke settings placed here
// apply to all drawings.
constexpr std::string_view kHeader =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" )"
    R"(fill="none" stroke="#000" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round">)";

// Drawn for the sidebar's 18-point frame: a little lighter than the symbols.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kArtwork{{
    {"settings", R"(<path d="M4 7h9M17 7h3M4 17h3M11 17h9"/><circle cx="15" cy="7" r="2.2"/>)"
                 R"(<circle cx="9" cy="17" r="2.2"/><path d="M4 12h13M20 12h0"/>)"},
    {"headphones",
     R"(<path d="M4 15v-3a8 8 0 0 1 16 0v3"/><rect x="3.5" y="14" width="4" height="6.5" rx="1.6"/>)"
     R"(<rect x="16.5" y="14" width="4" height="6.5" rx="1.6"/>)"},
    {"layers", R"(<path d="M12 3.5l8.5 4.5-8.5 4.5-8.5-4.5z"/><path d="M3.5 12.2l8.5 4.5 8.5-4.5"/>)"
               R"(<path d="M3.5 16.2l8.5 4.5 8.5-4.5"/>)"},
    {"keyboard",
     R"(<rect x="2.5" y="6" width="19" height="12" rx="2.5"/>)"
     R"(<path d="M6 10h.01M9.3 10h.01M12.6 10h.01M15.9 10h.01M18 10h.01M6 13.5h.01M18 13.5h.01M9 14.5h6"/>)"},
    {"phone-incoming",
     R"(<path d="M20.5 16.6v2.6a1.8 1.8 0 0 1-2 1.8A17 17 0 0 1 3 5.5a1.8 1.8 0 0 1 1.8-2h2.6)"
     R"(a1.8 1.8 0 0 1 1.8 1.5l.5 2.6a1.8 1.8 0 0 1-.5 1.6L8 10.4a14 14 0 0 0 5.6 5.6l1.2-1.2)"
     R"(a1.8 1.8 0 0 1 1.6-.5l2.6.5a1.8 1.8 0 0 1 1.5 1.8z"/><path d="M20.5 3.5l-5 5M15.5 4.5v4h4"/>)"},
}};

} // namespace

namespace SidebarArtwork {

// The initializer of the static runs on the first call only, and later calls return the same map,
// so references to its entries stay valid. A drawing needs both a listed name and a body under
// that same name to get in.
const std::map<std::string, QByteArray, std::less<>>& images() {
    static const auto table = [] {
        std::map<std::string, QByteArray, std::less<>> out;
        for (std::string_view name : kSidebarArtworkNames) {
            for (const auto& [artName, body] : kArtwork) {
                if (artName != name) continue;
                QByteArray document(kHeader.data(), static_cast<qsizetype>(kHeader.size()));
                document.append(body.data(), static_cast<qsizetype>(body.size()));
                document.append("</svg>");
                // One that does not decode is skipped without a message.
                if (QSvgRenderer(document).isValid()) out.emplace(std::string(name), document);
            }
        }
        return out;
    }();
    return table;
}

bool has(std::string_view name) {
    return images().find(name) != images().end();
}

} // namespace SidebarArtwork

// The early return keeps an unchanged name from causing a redraw and a change signal. Otherwise
// the name is stored before invalidate() and the signal, so whoever reacts reads the new one.
void SidebarArtworkIcon::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    invalidate();
    emit nameChanged();
}

QImage SidebarArtworkIcon::coverage(QSize pixels) const {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialized pixels, so it must be cleared before drawing; the strokes
    // then stand on a transparent ground.
    image.fill(Qt::transparent);
    const auto& table = SidebarArtwork::images();
    const auto it = table.find(name_.toStdString());
    // An unknown or empty name yields a fully transparent image rather than an error.
    if (it == table.end()) return image;
    QSvgRenderer renderer(it->second);
    QPainter painter(&image);
    // The target rectangle is the whole image, so the 24-unit drawing scales to whatever pixel
    // size is asked for.
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

} // namespace ui
