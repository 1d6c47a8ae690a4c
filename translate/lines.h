// A text's lines, split as the listing reader splits a listing.
#pragma once

#include <string_view>
#include <vector>

namespace translate {

// The lines of a text, each without its line end: LF, CR LF, or a CR alone.
std::vector<std::string_view> SplitLines(std::string_view content);

}  // namespace translate
