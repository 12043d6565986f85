// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's messages in the converter's report: in the user's language, on one line, with
// the detail of the failure after them.

#include <string>
#include <string_view>

#include "document/catalogue.h"

namespace orvane::cli {

// `message`, one of the program's texts (document::messages), in the language of `catalogue`
// (as the program wrote it without one), its line breaks turned into blanks, followed by
// `detail` in parentheses when there is one: before a closing full stop ("The JPEG file could
// not be read (Permission denied).") and after any other ending ("メモリが取得出来ません。
// (picture too large: 65500 × 32000)").
std::string Reason(const document::MessageCatalogue* catalogue, std::string_view message,
                   std::string_view detail = {});

}  // namespace orvane::cli
