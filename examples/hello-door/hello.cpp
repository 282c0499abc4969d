/*
 * Greets the caller by name and waits for a key before the callback returns.
 */
#include <kit/door.h>

int main(int argc, char** argv) {
  return kit::run(argc, argv, {.name = "Hello Door"}, [](kit::Door& door) {
    door.clearScreen();
    door.say("Hello, " + door.callerName() + "!", {.row = 2, .column = 1});
    door.say(kit::Markup("Press any key to go back to the ^BBS^."));
    door.readKey(60);
  });
}
