// The thirty illustrations: our own drawings on a 32 × 32 grid. Strokes are black, 2.15 wide, round; solid
// parts are filled black, tinted planes carry a low fill opacity, and a symmetrical pair is drawn once and
// repeated mirrored about the vertical centre line.
#include "ui/kit/device_artwork.h"

#include <string>

namespace ui {
namespace {

// Shapes inherit these root attributes: a shape without its own fill is only an outline, and a
// thinner line has to set its own stroke width.
constexpr std::string_view kHead =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32" fill="none" )"
    R"(stroke="black" stroke-width="2.15" stroke-linejoin="round" stroke-linecap="round">)";
constexpr std::string_view kTail = "</svg>";

// The copy of a symmetrical part.
std::string mirrored(std::string_view body, std::string_view down = "0") {
    // Maps x to 32 − x, so a part spanning 4 to 10 lands on 22 to 28; `down` moves the copy lower.
    // The s delimiter is needed because the text contains a parenthesis followed by a quote, which
    // would end a plain raw string.
    return R"s(<g transform="translate(32 )s" + std::string(down) + R"s() scale(-1 1)">)s" +
           std::string(body) + "</g>";
}
// The body should stay left of x = 16. A part on the centre line would be drawn twice, and a
// translucent one would come out darker, so central parts are added outside the pair.
std::string pair(std::string_view body) {
    return std::string(body) + mirrored(body);
}

// A half circle of radius 9.5 from x 6.5 to 25.5, already symmetrical about 16, so it is never
// passed to pair().
constexpr std::string_view kBand = R"(<path d="M6.5 17v-3a9.5 9.5 0 0 1 19 0v3"/>)";
constexpr std::string_view kCup =
    R"(<rect x="4" y="16" width="6" height="9.5" rx="2.8" fill="black" fill-opacity="0.16"/>)";

std::string body(DeviceArtwork artwork) {
    using A = DeviceArtwork;
    // There is no default case, so a compiler that checks enum switches can point out a new case
    // without a drawing.
    switch (artwork) {
    case A::wirelessHeadphones:
        // The cup turns about its own centre, (7.25, 21). The mirror wraps the rotation as well,
        // so the right cup leans the opposite way. Moving the rectangle means moving that centre
        // with it.
        return std::string(kBand) +
               pair(R"s(<rect x="4" y="16" width="6.5" height="10" rx="3" transform="rotate(11 7.25 21)" )s"
                    R"(fill="black" fill-opacity="0.16"/>)");
    case A::wiredHeadphones:
        // The cable hangs from the left cup only, so it stays out of the pair; it starts at y
        // 25.5, the cup's lower edge (16 + 9.5).
        return std::string(kBand) + pair(kCup) +
               R"(<path d="M7 25.5c0 3 2.5 4.5 6 4.5" stroke-width="1.6"/>)";
    case A::earbuds:
        return pair(
            R"(<circle cx="10" cy="10" r="4.5" fill="black" fill-opacity="0.16"/><path d="M12.8 13.2v12.3"/>)");
    case A::wiredEarbuds:
        // Each wire leaves its bud at y 12 and ends at (16, 23), where the mirrored one meets it.
        // The shared cable continues from that point and is drawn once.
        return pair(R"(<circle cx="9" cy="8" r="4" fill="black" fill-opacity="0.16"/>)"
                    R"(<path d="M9 12c0 6 3 9 7 11" stroke-width="1.6"/>)") +
               R"(<path d="M16 23v6" stroke-width="1.6"/>)";
    case A::openEar: {
        // Reaches x 17.4, past the centre line, so a level mirror image would overlap it. The copy
        // is set 11.2 lower instead, which puts the ellipse centre at y 21.2.
        const std::string_view bud =
            R"(<path d="M4.5 11a6 6 0 0 1 12 0"/>)"
            R"(<circle cx="6.5" cy="13.5" r="3" fill="black" fill-opacity="0.18"/>)"
            R"(<ellipse cx="15" cy="10" rx="2.4" ry="3" fill="black" fill-opacity="0.12"/>)";
        return std::string(bud) + mirrored(bud, "11.2");
    }
    case A::headset:
        // The boom starts at the left cup's lower edge and ends at x 15.5, just inside the dot.
        // The dot has no stroke, which would add about 1.1 to its radius.
        return std::string(kBand) + pair(kCup) +
               R"(<path d="M7.5 25.5c1 2.6 4 3.8 8 3.8" stroke-width="1.6"/>)" +
               R"(<circle cx="17" cy="29.3" r="1.6" fill="black" stroke="none"/>)";
    case A::smartWireless:
        // The solid body's upper edge follows the front rim of the ellipse, leaving the top face
        // free to show its light tint. Both arcs span 18, twice the radius of 9, and must change
        // together with the ellipse.
        return R"(<path d="M7 8v16a9 3.5 0 0 0 18 0V8a9 3.5 0 0 1-18 0z" fill="black"/>)"
               R"(<ellipse cx="16" cy="8" rx="9" ry="3.5" fill="black" fill-opacity="0.22"/>)";
    case A::smartWired:
        // The same cylinder, narrower and moved left to x 4–20, to make room for the cable and
        // plug on the right.
        return R"(<path d="M4 8v15a8 3.2 0 0 0 16 0V8a8 3.2 0 0 1-16 0z" fill="black"/>)"
               R"(<ellipse cx="12" cy="8" rx="8" ry="3.2" fill="black" fill-opacity="0.22"/>)"
               R"(<path d="M20 21c4 0 4-6 6.5-6.5" stroke-width="1.6"/>)"
               R"(<rect x="25" y="9.5" width="3.6" height="5.5" rx="1" fill="black" stroke="none"/>)"
               R"(<path d="M26 9.5V7M27.6 9.5V7" stroke-width="1.6"/>)";
    case A::portableSpeaker:
        return R"(<path d="M10 10V7.5a2 2 0 0 1 2-2h8a2 2 0 0 1 2 2V10"/>)"
               R"(<rect x="4" y="10" width="24" height="16" rx="5" fill="black" fill-opacity="0.1"/>)"
               R"(<circle cx="16" cy="18" r="4.5"/><circle cx="24" cy="13.8" r="1" fill="black" stroke="none"/>)";
    case A::desktopSpeakers:
        return pair(
            R"(<rect x="3" y="6" width="11" height="20" rx="2.5" fill="black" fill-opacity="0.1"/>)"
            R"(<circle cx="8.5" cy="11" r="1.3" fill="black" stroke="none"/><circle cx="8.5" cy="19.5" r="3.2"/>)");
    case A::studioMonitor:
        return R"(<rect x="7" y="3" width="18" height="26" rx="3" fill="black" fill-opacity="0.1"/>)"
               R"(<circle cx="16" cy="9" r="2.2"/><circle cx="16" cy="20" r="5.8"/>)"
               R"(<circle cx="16" cy="20" r="2.2" fill="black" stroke="none"/>)";
    case A::soundbar:
        // The paired dots land at x 8, 13, 19 and 24. The three bars above differ in height on the
        // two sides, so they are drawn outright.
        return R"(<rect x="2.5" y="18" width="27" height="7" rx="3.5" fill="black" fill-opacity="0.12"/>)" +
               pair(R"(<circle cx="8" cy="21.5" r="1.1" fill="black" stroke="none"/>)"
                    R"(<circle cx="13" cy="21.5" r="1.1" fill="black" stroke="none"/>)") +
               R"(<path d="M12 14v-3M16 14V7M20 14v-4" stroke-width="1.6" opacity="0.5"/>)";
    case A::wirelessMic:
        // Centred on x 13 rather than 16, leaving the right side to the two waves; the outer one
        // is at half opacity.
        return R"(<rect x="9" y="3" width="8" height="13" rx="4" fill="black" fill-opacity="0.16"/>)"
               R"(<path d="M5.5 12a7.5 7.5 0 0 0 15 0"/><path d="M13 19.5v6M8.5 26.5h9"/>)"
               R"(<path d="M22 5a5 5 0 0 1 0 7"/><path d="M25.5 2.8a8.5 8.5 0 0 1 0 11.4" opacity="0.5"/>)";
    case A::wiredMic:
        return R"(<circle cx="21" cy="8.5" r="4.5" fill="black" fill-opacity="0.16"/>)"
               R"(<path d="M17.8 11.2l-8.3 9.3 2.3 2.3 9.3-8.3z" fill="black" stroke-width="1.6"/>)"
               R"(<path d="M10.3 22c-3 3-1.5 6.5 1.8 5.6s3.6-4.4 6.6-1.8 1.8 4.1-.4 4.8" stroke-width="1.6"/>)";
    case A::usbMic:
        return R"(<rect x="11" y="3" width="10" height="16" rx="5" fill="black" fill-opacity="0.12"/>)"
               R"(<path d="M13.8 8h4.4M13.8 11h4.4M13.8 14h4.4" stroke-width="1.6"/>)"
               R"(<path d="M8 11v2a8 8 0 0 0 16 0v-2"/><path d="M16 21v5M10.5 27h11"/>)";
    case A::lavalier:
        return R"(<rect x="11" y="4" width="8" height="11" rx="4" fill="black" fill-opacity="0.16"/>)"
               R"(<rect x="19.5" y="6" width="3" height="9" rx="1.2" fill="black" stroke="none"/>)"
               R"(<path d="M15 15c0 5 6 5 6 10s-4 4-6 4" stroke-width="1.6"/>)";
    case A::conference:
        // The middle dot lies on the centre line, so it is kept out of the pair.
        return R"(<path d="M3 24a13 11 0 0 1 26 0z" fill="black" fill-opacity="0.12"/>)" +
               pair(R"(<circle cx="10" cy="19.5" r="1.3" fill="black" stroke="none"/>)") +
               R"(<circle cx="16" cy="17" r="1.3" fill="black" stroke="none"/>)"
               R"(<path d="M7 27.5h18" opacity="0.45"/>)";
    case A::builtInMic:
        return R"(<path d="M4 13v6M8 9v14M12 5v22M16 11v10M20 7v18M24 12v8M28 14.5v3"/>)";
    case A::laptop:
        return R"(<rect x="5.5" y="6" width="21" height="15" rx="2" fill="black" fill-opacity="0.1"/>)"
               R"(<circle cx="16" cy="8.7" r="0.8" fill="black" stroke="none"/>)"
               R"(<path d="M3 24.5h26l-1.5 2.5h-23z" fill="black"/>)";
    case A::display:
        return R"(<rect x="3" y="4.5" width="26" height="17" rx="2.5" fill="black" fill-opacity="0.1"/>)"
               R"(<path d="M16 21.5v4.5M10.5 27h11"/>)";
    case A::tv:
        return R"(<rect x="2.5" y="6" width="27" height="16" rx="2" fill="black" fill-opacity="0.1"/>)" +
               pair(R"(<path d="M9 22l-2.5 5"/>)") +
               R"(<path d="M21 9.5l4 4" stroke-width="1.6" opacity="0.5"/>)";
    case A::airplay:
        // The large-arc flags are set: without them each arc would shrink to the shallow piece
        // between the same two ends.
        return R"(<path d="M8.2 20.5a10 10 0 1 1 15.6 0"/><path d="M11.3 17.6a5.5 5.5 0 1 1 9.4 0"/>)"
               R"(<path d="M16 18.5l6.5 9h-13z" fill="black" stroke="none"/>)";
    case A::interface:
        return R"(<path d="M3 13l4-4h18l4 4v11a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z" fill="black" fill-opacity="0.1"/>)" +
               pair(R"(<circle cx="10.5" cy="18" r="3"/><path d="M10.5 18v-1.6" stroke-width="1.6"/>)");
    case A::mixer:
        // Each knob is centred on its track at x 8, 16 or 24. The outer two sit at different
        // heights, so they can't be a pair.
        return R"(<path d="M8 4v24M16 4v24M24 4v24" opacity="0.45"/>)"
               R"(<rect x="5" y="17" width="6" height="4" rx="1.2" fill="black"/>)"
               R"(<rect x="13" y="8" width="6" height="4" rx="1.2" fill="black"/>)"
               R"(<rect x="21" y="13" width="6" height="4" rx="1.2" fill="black"/>)";
    case A::amplifier:
        return R"(<rect x="2.5" y="7" width="27" height="16" rx="2.5" fill="black" fill-opacity="0.1"/>)"
               R"(<circle cx="20" cy="15" r="4.5"/><path d="M20 15l2-2.5" stroke-width="1.6"/>)"
               R"(<path d="M7 12h4M7 15h4M7 18h4" stroke-width="1.6" opacity="0.5"/>)" +
               pair(R"(<path d="M6 23v2.5"/>)");
    case A::usb:
        return R"(<rect x="11" y="3" width="10" height="8" rx="1"/>)" +
               pair(R"(<rect x="13.2" y="5.5" width="1.8" height="2.2" fill="black" stroke="none"/>)") +
               R"(<rect x="9" y="11" width="14" height="10" rx="2.5" fill="black"/><path d="M16 21v8"/>)";
    case A::analog:
        // The plug is drawn upright around x = 16 and then turned 36 degrees about the centre, so
        // edit it in upright coordinates. The group opened here closes in the last fragment;
        // unbalanced, the document would not parse.
        return R"s(<g transform="rotate(36 16 16)">)s"
               R"(<path d="M14.8 3.5h2.4l.6 3.5h-3.6z" fill="black"/><path d="M16 7v6" stroke-width="3.3"/>)"
               R"(<path d="M13.6 9.6h4.8" stroke-width="1.6" opacity="0.5"/>)"
               R"(<rect x="12.5" y="13" width="7" height="9" rx="2" fill="black"/><path d="M16 22v8"/></g>)";
    case A::virtual_:
        return R"(<rect x="4" y="4" width="24" height="24" rx="6" fill="black" fill-opacity="0.08"/>)"
               R"(<path d="M8 16h4l2-5 4 10 2-5h4"/>)";
    case A::loopback:
        // The second arrow is the first turned half way round the centre, (26, 12) becoming (6,
        // 20), not a mirror image. A change to one has to be carried over to the other by hand.
        return R"(<path d="M26 12a11 11 0 0 0-19.5-2"/><path d="M6.5 4.5V10H12"/>)"
               R"(<path d="M6 20a11 11 0 0 0 19.5 2"/><path d="M25.5 27.5V22H20"/>)"
               R"(<path d="M12 18v-4M16 20v-8M20 18v-4" stroke-width="1.6" opacity="0.5"/>)";
    case A::aggregate:
        // The branches end at x 9 and 23, the centres of the two lower boxes, at their top edge, y
        // 19.
        return R"(<rect x="11" y="3" width="10" height="8" rx="2" fill="black" fill-opacity="0.16"/>)"
               R"(<path d="M16 11v4M9 19v-2a2 2 0 0 1 2-2h10a2 2 0 0 1 2 2v2"/>)" +
               pair(R"(<rect x="3" y="19" width="12" height="9" rx="2" fill="black" fill-opacity="0.1"/>)");
    }
    // Reached only by a value outside the enum; the finished document is then still well formed
    // but blank.
    return {};
}

} // namespace

std::string deviceArtworkSvg(DeviceArtwork artwork) {
    // Assembled anew on each call, so a caller that draws often should keep the result.
    return std::string(kHead) + body(artwork) + std::string(kTail);
}

} // namespace ui
