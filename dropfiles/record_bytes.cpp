/*
 * Cleans fixed-width text fields: NULs become blanks first, so trimming removes either padding.
 */
#include "dropfiles/record_bytes.h"

#include "text/text_number.h"

namespace dropfiles {

std::string cleanedText(std::string_view field) {
  std::string text(field);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text::trimBlanks(text);
}

}  // namespace dropfiles
