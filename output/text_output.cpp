// Placeholder until the real routine lands.
#include "output/text_output.h"

namespace output {

void colorCodes(const Kit&, int, int, std::string& fgCode, std::string& bgCode) {
  fgCode = "\x1b[1;37;";
  bgCode = "40m";
}

ShownText buildShowText(Kit&, std::string text, int, int, int, int, int, int, int) {
  return {text, text};
}

void showText(Kit& kit, const std::string& text, int, int, int, int, int, int, int newLine, int,
              int) {
  kit.sys.console.write(text);
  if (kit.ds.localMode == 0) kit.sys.line.sendString(text);
  if (newLine) newLines(kit, 1);
}

void newLines(Kit& kit, int count) {
  for (int i = 0; i < count; ++i) {
    kit.sys.console.write("\r\n");
    if (kit.ds.localMode == 0) kit.sys.line.sendString("\r\n");
  }
}

}  // namespace output
