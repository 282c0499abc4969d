#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "output/attach_protocol.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace output {

// The sysop's console as the kit sees it: the local one, if any, and every console program
// attached through the visit's socket. Output goes to all of them; keys come from any. With
// nobody attached it only passes calls to the local console: the listening socket waits in the
// waiter's one poll and costs nothing else.
class AttachConsole : public platform::Console {
 public:
  static constexpr size_t kMaxConsoles = 8;

  AttachConsole(platform::Console& local, platform::Clock& clock);
  // Tells every attached console why it ends, closes them and removes the socket.
  ~AttachConsole() override;
  AttachConsole(const AttachConsole&) = delete;
  AttachConsole& operator=(const AttachConsole&) = delete;

  // Listens at the path from now on; false (and nothing listens) when that cannot be.
  bool listen(const std::string& path);
  bool listening() const { return listenFd_ >= 0; }

  struct Hooks {
    std::function<attach::VisitInfo()> info;
    // Draws the whole console (text rows, status rows) for one console being attached.
    std::function<void()> paint;
    // Bytes drawn after each update on attached consoles only (the detach key's legend).
    std::function<std::string()> overlay;
  };
  void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  void setEndReason(std::string reason) { endReason_ = std::move(reason); }

  // The key readKey() gave last came from an attached console, whose user the kernel vouched
  // for.
  bool lastKeyFromAttached() const { return lastFromAttached_; }
  size_t attachedCount() const;

  bool present() const override;
  bool interactive() const override { return local_.interactive(); }
  void write(std::string_view pcBytes) override;
  void writeGlyphs(std::string_view pcBytes) override;
  void bell() override;
  void setWindow(int topRow, int bottomRow) override;
  void moveCursor(int row, int column) override;
  void setAttribute(int fgColor, int bgColor, bool blink) override;
  void showCursor(bool visible) override;
  void clear() override;
  void newLine() override;
  void flush() override;
  int inputFd() const override { return local_.inputFd(); }
  std::string readKey() override;
  bool keyPending() const override;
  void noteQuiet() override { local_.noteQuiet(); }
  void forgetQuiet() override { local_.forgetQuiet(); }
  int msUntilKeySettles() const override { return local_.msUntilKeySettles(); }
  void suspend() override { local_.suspend(); }
  void resume() override { local_.resume(); }
  void detach() override { local_.detach(); }
  std::string namedPath() const override { return local_.namedPath(); }
  bool reachedBy(const platform::Line& line) const override { return local_.reachedBy(line); }
  size_t watchedFds(int* fds, size_t max) const override;
  void noteWatched(const short* revents, size_t count) override;

 private:
  // Console output as an ANSI terminal in UTF-8 gets it.
  struct Stream {
    std::string out;
    bool cursorKnown = false;
    int row = 0, column = 0;
  };
  struct Peer {
    int fd = -1;
    attach::Reader reader{attach::Reader::From::kConsole};
    bool attached = false;  // said hello for attaching
    bool ready = false;     // the last poll found something to read
    bool gone = false;
  };

  // Where output for attached consoles goes now: the one being painted, or all attached.
  Stream* stream();
  void flushWhenFull();
  void sendScreen(Peer& peer, const std::string& bytes);
  void send(Peer& peer, attach::Type type, std::string_view payload);
  void end(Peer& peer, std::string_view reason);
  void service();
  void acceptPeers();
  void readPeer(Peer& peer);
  void take(Peer& peer, const attach::Message& message);
  void paint(Peer& peer);

  platform::Console& local_;
  platform::Clock& clock_;
  Hooks hooks_;
  std::string path_;
  int listenFd_ = -1;
  bool listenReady_ = false;
  bool serviceDue_ = false;
  std::vector<Peer> peers_;
  Stream shared_;
  Stream painting_;
  bool inPaint_ = false;
  std::deque<std::string> keys_;
  bool lastFromAttached_ = false;
  std::string endReason_ = "The visit has ended.";
};

}  // namespace output
