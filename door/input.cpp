// Placeholder until the real routine lands.
#include "door/input.h"

namespace door {

void getInput(output::Kit& kit, int, int, int, int) {
  kit.ds.inputText.clear();
  for (;;) {
    std::string key = kit.sys.console.readKey();
    if (key == "\r") return;
    if (!key.empty() && key[0] != '\0') {
      kit.ds.inputText += key;
      continue;
    }
    kit.sys.waiter.waitForInput(100);
  }
}
void detectAnsi(output::Kit& kit) { kit.ds.ansiTerminal = -1; }
int keyCodeOf(output::Kit& kit, const std::string& key) {
  std::string k = key + std::string(2, '\0');
  kit.ds.lastKeyCode = static_cast<unsigned char>(k[0]) | (static_cast<unsigned char>(k[1]) << 8);
  return kit.ds.lastKeyCode;
}

}  // namespace door
