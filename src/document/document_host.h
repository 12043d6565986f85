// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the document speaks to the user: the window implements this, the converter prints, and
// the tests record every call.

#include <string_view>

namespace orvane::document {

enum class Answer { Yes, No, Cancel };

class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    // A notice with an OK button; the window's box has the caption "ぬり絵".
    virtual void showMessage(std::string_view text) = 0;
    // A "save first?" question with Yes, No and Cancel and the warning icon.
    virtual Answer askSaveFirst(std::string_view question) = 0;
    // Repaints the view at once, before the caller goes on.
    virtual void paintNow() = 0;
};

}  // namespace orvane::document
