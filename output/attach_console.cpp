/*
 * Mirrors the door's console output to sockets and merges the keys typed there with the local
 * ones. Output calls reach the local console at once and, while someone is attached, are also
 * encoded into a shared stream that flush() sends as screen messages. In the other direction
 * noteWatched() only records what a poll found; readKey() later accepts connections, reads
 * messages and queues keys. A console that attaches is drawn by running the paint hook into a
 * stream of its own, with the local console left alone. Peers that fail are only marked gone, and
 * erased in service() or acceptPeers(), so references in use stay valid.
 */
#include "output/attach_console.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/descriptor.h"
#include "platform/terminal_console.h"
#include "platform/unix_socket.h"

namespace output {

namespace {

// Keys taken from consoles and not yet read by the door: more wait in the kernel.
constexpr size_t kHeldKeys = 64;
constexpr size_t kReadChunk = 256;

// Bytes from 128 up go through the code page table either way, those below 32 only with glyphs
// set: 13 stays a carriage return in write() but becomes a musical note in writeGlyphs().
void appendPc(std::string& out, std::string_view pcBytes, bool glyphs) {
  for (char c : pcBytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 128 && !(glyphs && b < 32))
      out += c;
    else
      platform::appendUtf8(out, platform::cp437ToUnicode(b));
  }
}

}  // namespace

AttachConsole::AttachConsole(platform::Console& local, platform::Clock& clock)
    : local_(local), clock_(clock) {}

AttachConsole::~AttachConsole() {
  // The hooks are not called here: what they read (the kit) may already be gone.
  if (attachedCount() > 0 && !shared_.out.empty()) {
    // Output still gathered must go before the end message, because end() closes the descriptor.
    for (Peer& peer : peers_)
      if (peer.attached && !peer.gone) sendScreen(peer, shared_.out);
  }
  for (Peer& peer : peers_)
    if (!peer.gone) end(peer, endReason_);
  if (listenFd_ >= 0) {
    platform::closeDescriptor(listenFd_);
    // path_ is set only after a successful listen(), so a socket this object did not open is never
    // removed.
    platform::removeSocket(path_);
  }
}

bool AttachConsole::listen(const std::string& path) {
  if (listenFd_ >= 0) return true;
  int fd = -1;
  if (platform::listenAt(path, fd) != platform::ListenOutcome::kListening) return false;
  listenFd_ = fd;
  path_ = path;
  return true;
}

size_t AttachConsole::attachedCount() const {
  return static_cast<size_t>(std::count_if(peers_.begin(), peers_.end(),
                                           [](const Peer& p) { return p.attached && !p.gone; }));
}

bool AttachConsole::present() const { return local_.present() || attachedCount() > 0; }

AttachConsole::Stream* AttachConsole::stream() {
  // Painting is asked first: the peer being painted already counts as attached, and its redraw
  // must not reach the others.
  if (inPaint_) return &painting_;
  return attachedCount() > 0 ? &shared_ : nullptr;
}

void AttachConsole::write(std::string_view pcBytes) {
  if (!inPaint_) local_.write(pcBytes);
  if (Stream* s = stream()) {
    // Text moves the cursor in ways not tracked here (wrapping, scrolling), so the next
    // moveCursor() has to send its sequence.
    s->cursorKnown = false;
    appendPc(s->out, pcBytes, false);
    flushWhenFull();
  }
}

void AttachConsole::writeGlyphs(std::string_view pcBytes) {
  if (!inPaint_) local_.writeGlyphs(pcBytes);
  if (Stream* s = stream()) {
    s->cursorKnown = false;
    appendPc(s->out, pcBytes, true);
    flushWhenFull();
  }
}

void AttachConsole::bell() {
  if (!inPaint_) local_.bell();
  if (Stream* s = stream()) s->out += '\a';
}

void AttachConsole::setWindow(int topRow, int bottomRow) {
  if (!inPaint_) local_.setWindow(topRow, bottomRow);
  if (Stream* s = stream()) {
    // An ANSI terminal homes its cursor when the scroll region is set.
    s->cursorKnown = false;
    s->out += "\x1b[" + std::to_string(topRow) + ";" + std::to_string(bottomRow) + "r";
  }
}

void AttachConsole::moveCursor(int row, int column) {
  if (!inPaint_) local_.moveCursor(row, column);
  Stream* s = stream();
  // A second move to 5;10 adds nothing to the stream until text, a clear or a new region makes the
  // position unknown.
  if (s == nullptr || (s->cursorKnown && s->row == row && s->column == column)) return;
  s->cursorKnown = true;
  s->row = row;
  s->column = column;
  s->out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

void AttachConsole::setAttribute(int fgColor, int bgColor, bool blink) {
  if (!inPaint_) local_.setAttribute(fgColor, bgColor, blink);
  if (Stream* s = stream()) s->out += platform::attributeSequence(fgColor, bgColor, blink);
}

void AttachConsole::showCursor(bool visible) {
  if (!inPaint_) local_.showCursor(visible);
  if (Stream* s = stream()) s->out += visible ? "\x1b[?25h" : "\x1b[?25l";
}

void AttachConsole::clear() {
  if (!inPaint_) local_.clear();
  if (Stream* s = stream()) {
    s->cursorKnown = false;
    s->out += "\x1b[2J\x1b[H";
  }
}

void AttachConsole::newLine() {
  if (!inPaint_) local_.newLine();
  if (Stream* s = stream()) {
    s->cursorKnown = false;
    s->out += "\r\n";
  }
}

void AttachConsole::flushWhenFull() {
  if (!inPaint_ && shared_.out.size() >= attach::kFromDoorMax) flush();
}

void AttachConsole::flush() {
  local_.flush();
  if (shared_.out.empty()) return;
  std::string bytes = std::move(shared_.out);
  // A moved-from string has no specified contents, so it is emptied explicitly.
  shared_.out.clear();
  if (hooks_.overlay) bytes += hooks_.overlay();
  // Peers that went are taken out by service(), never here: a paint flushes while a peer
  // is in hand.
  for (Peer& peer : peers_)
    if (peer.attached && !peer.gone) sendScreen(peer, bytes);
}

void AttachConsole::send(Peer& peer, attach::Type type, std::string_view payload) {
  // A console that does not read what it is sent is let go rather than waited for.
  if (!peer.gone && !platform::sendNow(peer.fd, attach::frame(type, payload))) {
    // Callers must look at peer.gone afterwards: the closed number may soon belong to another
    // descriptor.
    platform::closeDescriptor(peer.fd);
    peer.gone = true;
  }
}

// frame() cuts a longer payload, so the split happens here: 20000 bytes go as 16384 and 3616. A
// cut may fall inside a character or sequence.
void AttachConsole::sendScreen(Peer& peer, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size() && !peer.gone; at += attach::kFromDoorMax)
    send(peer, attach::Type::kScreen, std::string_view(bytes).substr(at, attach::kFromDoorMax));
}

void AttachConsole::end(Peer& peer, std::string_view reason) {
  send(peer, attach::Type::kEnd, reason);
  if (!peer.gone) platform::closeDescriptor(peer.fd);
  peer.gone = true;
}

// The order is an agreement with noteWatched(): the listening socket, then one slot for each peer.
// A peer not to be read still takes its slot, as -1, which poll() ignores, so the results after it
// do not shift.
size_t AttachConsole::watchedFds(int* fds, size_t max) const {
  size_t n = 0;
  if (listenFd_ >= 0 && n < max) fds[n++] = listenFd_;
  for (const Peer& peer : peers_)
    if (n < max) fds[n++] = peer.gone || keys_.size() >= kHeldKeys ? -1 : peer.fd;
  return n;
}

void AttachConsole::noteWatched(const short* revents, size_t count) {
  size_t i = 0;
  if (listenFd_ >= 0 && i < count) {
    listenReady_ = revents[i++] != 0;
    serviceDue_ = serviceDue_ || listenReady_;
  }
  for (Peer& peer : peers_) {
    if (i >= count) break;
    // Or-ed, not assigned: readPeer() may have left the peer ready with bytes still unread.
    peer.ready = peer.ready || revents[i++] != 0;
    serviceDue_ = serviceDue_ || peer.ready;
  }
}

bool AttachConsole::keyPending() const {
  // Due service counts as a key, though it may yield none, because only readKey() services the
  // sockets.
  return local_.keyPending() || !keys_.empty() || serviceDue_;
}

std::string AttachConsole::readKey() {
  std::string key = local_.readKey();
  lastFromAttached_ = false;
  // A local key goes first; serviceDue_ stays set, so the sockets get their turn at a later call.
  if (!key.empty()) return key;
  service();
  if (keys_.empty()) return key;
  key = std::move(keys_.front());
  keys_.pop_front();
  lastFromAttached_ = true;
  return key;
}

void AttachConsole::service() {
  if (!serviceDue_) return;
  // Cleared before the work, since acceptPeers() and readPeer() set it again when more is to be
  // read.
  serviceDue_ = false;
  // Accepting comes before the loop: push_back() may move the peers, and newcomers are then read
  // in the same pass.
  if (listenReady_) acceptPeers();
  listenReady_ = false;
  for (size_t i = 0; i < peers_.size(); ++i) {
    if (!peers_[i].ready || peers_[i].gone) continue;
    peers_[i].ready = false;
    readPeer(peers_[i]);
  }
  std::erase_if(peers_, [](const Peer& p) { return p.gone; });
}

void AttachConsole::acceptPeers() {
  // Peers already gone must not count against kMaxConsoles.
  std::erase_if(peers_, [](const Peer& p) { return p.gone; });
  for (;;) {
    uid_t uid = 0;
    const int fd = platform::acceptPeer(listenFd_, uid);
    if (fd < 0) return;
    Peer peer;
    peer.fd = fd;
    // The kernel's word on who is at the far end; the socket's mode is only the second fence.
    if (uid != platform::ownUserId() && uid != 0) {
      end(peer, "Only the door's own user or root may attach.");
      continue;
    }
    if (peers_.size() >= kMaxConsoles) {
      end(peer, "Too many consoles are attached to this visit.");
      continue;
    }
    // What it sends may already be there.
    peer.ready = true;
    serviceDue_ = true;
    peers_.push_back(std::move(peer));
  }
}

void AttachConsole::readPeer(Peer& peer) {
  char chunk[kReadChunk];
  size_t got = 0;
  switch (platform::readReady(peer.fd, chunk, sizeof chunk, got)) {
    case platform::ReadOutcome::kNothing:
      return;
    case platform::ReadOutcome::kEnded:
      platform::closeDescriptor(peer.fd);
      peer.gone = true;
      return;
    case platform::ReadOutcome::kData:
      break;
  }
  if (!peer.reader.feed(std::string_view(chunk, got))) {
    end(peer, "The console sent a message the door does not take.");
    return;
  }
  // One chunk can hold several messages; those after one that ended the peer are not looked at.
  while (!peer.gone) {
    const std::optional<attach::Message> message = peer.reader.next();
    if (!message) break;
    take(peer, *message);
  }
  // next() returns nothing both for an incomplete message and for a broken stream; only the latter
  // ends the peer.
  if (!peer.gone && peer.reader.broken())
    end(peer, "The console sent a message the door does not take.");
  // A full read may have left more behind.
  if (!peer.gone && got == sizeof chunk) {
    peer.ready = true;
    serviceDue_ = true;
  }
}

void AttachConsole::take(Peer& peer, const attach::Message& message) {
  const char* refused = "The console sent a message the door does not take.";
  if (message.type == attach::Type::kHello) {
    if (peer.attached) {
      end(peer, refused);
      return;
    }
    send(peer, attach::Type::kInfo,
         attach::infoPayload(hooks_.info ? hooks_.info() : attach::VisitInfo{}));
    // The index is in range because Reader::admissible() passes only hellos of exactly two bytes.
    if (message.payload[1] == 'L') {
      end(peer, "");
      return;
    }
    peer.attached = true;
    paint(peer);
    return;
  }
  // A key before the hello.
  if (!peer.attached) {
    end(peer, refused);
    return;
  }
  if (keys_.size() < kHeldKeys) keys_.push_back(message.payload);
}

void AttachConsole::paint(Peer& peer) {
  if (peer.gone) return;
  // What the others have not been sent yet goes first, so the newcomer starts from now.
  peer.attached = false;
  // With attached off, the flush skips this peer, which has no screen yet for those updates to
  // apply to.
  flush();
  peer.attached = true;
  inPaint_ = true;
  painting_ = Stream{};
  if (hooks_.paint) hooks_.paint();
  inPaint_ = false;
  std::string bytes = std::move(painting_.out);
  painting_ = Stream{};
  if (hooks_.overlay) bytes += hooks_.overlay();
  sendScreen(peer, bytes);
  // The newcomer's cursor is where its paint left it, so a position remembered for the others must
  // not suppress the next move.
  shared_.cursorKnown = false;
}

}  // namespace output
