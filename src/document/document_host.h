// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the document speaks to the user: the window implements this, the converter prints, and
// the tests record every call.

#include <functional>
#include <string>
#include <string_view>

namespace orvane::document {

enum class Answer { Yes, No, Cancel };

class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    // A notice with an OK button; the window's box has the caption "ぬり絵".
    virtual void showMessage(std::string_view text) = 0;
    // A notice followed, after an empty line, by a detail that is shown as it is (a file's
    // name): only the notice is the program's own text.
    virtual void showNotice(std::string_view text, std::string_view detail) {
        showMessage(std::string(text) + "\n\n" + std::string(detail));
    }
    // A "save first?" question with Yes, No and Cancel and the warning icon.
    virtual Answer askSaveFirst(std::string_view question) = 0;
    // Repaints the view at once, before the caller goes on.
    virtual void paintNow() = 0;
    // Runs `work` to its end before returning; it must touch nothing the window shows. A window
    // runs it beside its own thread and meanwhile keeps painting and shows that something is
    // under way, but takes no command. Without a window it is simply run. An exception of the
    // work leaves here.
    virtual void runResponsive(const std::function<void()>& work) { work(); }
};

}  // namespace orvane::document
