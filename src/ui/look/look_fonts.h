// The interface's type: one CJK family with real weights (Debian's Noto Sans CJK: Regular, Medium and Bold
// faces among others) and its monospaced sibling (Regular and Bold, equal-width digits), and the weights
// the views ask for mapped onto the faces the family has. The family has no semibold face and a request
// half-way between two faces picks either, so semibold is asked for as bold. Any thread.
#pragma once

#include <QFont>
#include <QString>

namespace ui {

enum class InterfaceWeight { regular, medium, semibold, bold };

// "Noto Sans CJK SC" and "Noto Sans Mono CJK SC".
QString interfaceFamily();
QString interfaceMonoFamily();

// The QFont weight that draws a face of that weight: regular and medium their own faces, semibold and bold
// the bold face (the monospaced family draws medium with its regular face).
QFont::Weight fontWeight(InterfaceWeight weight);

} // namespace ui
