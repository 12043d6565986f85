// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the document speaks to the user: the window implements this, the converter prints, and
// the tests record every call.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orvane::document {

enum class Answer { Yes, No, Cancel };

// What a synchronous paint of a conversion is to show besides the pictures.
enum class PaintRequest {
    None,      // nothing new: the paint only draws
    Progress,  // the progress bar moves to the progress, the line-tone slider to the line tone
    NewPage,   // the same, for a page that has just been made
};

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
    // Repaints the view at once, before the caller goes on, showing `progress` (0..100) as
    // `request` asks.
    virtual void paintNow(std::int32_t progress, PaintRequest request) = 0;
    // Runs `work` to its end before returning; it must touch nothing the window shows. A window
    // runs it beside its own thread and meanwhile keeps painting and shows that something is
    // under way, but takes no command. Without a window it is simply run. An exception of the
    // work leaves here.
    virtual void runResponsive(const std::function<void()>& work) { work(); }
};

}  // namespace orvane::document
