#pragma once
// Whether a user can read every text a window shows: whole in its
// rectangle, or cut with "…" and whole in the control's tooltip.

#include <QString>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// The texts among window's visible text controls (labels, group titles,
// push buttons, check boxes, radio buttons, every item of every combo box)
// that are cut without an ellipsis, or cut with one but without the whole
// text as the control's tooltip. One line each, "<template>/<control>:
// <text> (<what is wrong>)", in UTF-8 so a failure prints them. The window
// is painted first, as the user sees it.
std::vector<std::string> UnreadableTexts(QWidget& window);

// The dialog templates window and the panes within it were built from.
std::set<int> TemplatesIn(QWidget& window);

}  // namespace testsupport
