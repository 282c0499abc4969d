// Telnet as a filter over a transport: over an inherited socket and over a device alike.
#include "platform/telnet_filter.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/descriptor_transport.h"
#include "platform/descriptors.h"
#include "platform/device_transport.h"
#include "platform/watch.h"
#include "support/telnet_bytes.h"

namespace {

using namespace testing_support::telnet;
using platform::TelnetFilter;
using testing_support::readFor;
using testing_support::writeAllTo;
using Negotiation = TelnetFilter::Negotiation;

// Receives until `count` data bytes came or two seconds passed.
std::string receiveData(platform::Transport& transport, size_t count) {
  std::string got;
  // The deadline keeps a filter that drops too much from hanging the test; the comparison then
  // fails on a short string.
  const int64_t end = testing_support::nowMs() + 2000;
  while (got.size() < count && testing_support::nowMs() < end) {
    char chunk[256];
    const platform::Receipt receipt = transport.receive(chunk, sizeof chunk, false);
    if (receipt.outcome == platform::ReadOutcome::kEnded) break;
    got.append(chunk, receipt.kept);
    // Waits at most 10 ms for input, so the deadline is checked again even on a silent line.
    pollfd p{transport.inputFd(), POLLIN, 0};
    ::poll(&p, 1, 10);
  }
  return got;
}

// What the caller sends: data with a no-op, a doubled 255 and a request the door never made
// among it.
const std::string kMixed = "x" + kNop + "y" + kIac + kIac + kDo + kWindowSize + "z";

// A socket pair stands for the line: a filter works on ends[0] while the test plays the caller on
// ends[1]. The session belongs to the fixture, not to a filter, so that a later filter can take up
// where an earlier one stopped.
class TelnetFilterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
  void TearDown() override {
    for (int fd : ends) ::close(fd);
  }
  std::unique_ptr<TelnetFilter> filterOn(int fd, Negotiation negotiation) {
    auto filter = std::make_unique<TelnetFilter>(
        platform::DescriptorTransport::take(fd, "open COM1", "telnet:N", watch), negotiation,
        session);
    filter->begin();
    return filter;
  }

  int ends[2] = {-1, -1};
  testing_support::RecordingWatch watch;
  platform::TelnetSession session;
};

TEST_F(TelnetFilterTest, theDoorNegotiatingAsksOnceAndAnswersWhatItDidNotAsk) {
  auto filter = filterOn(ends[0], Negotiation::kByTheDoor);
  EXPECT_EQ(readFor(ends[1], kOpening.size()), kOpening);
  writeAllTo(ends[1], kMixed);
  // Four of the mixed bytes are data: x, y, one 255 for the doubled pair, and z.
  EXPECT_EQ(receiveData(*filter, 4), "xy\xffz");
  const std::string refusal = kWont + kWindowSize;
  EXPECT_EQ(readFor(ends[1], refusal.size()), refusal);
  // The literal is split because \xffb would be read as a single hex escape.
  filter->send(
      "a\xff"
      "b");
  EXPECT_EQ(readFor(ends[1], 4),
            "a\xff\xff"
            "b");
  filter->close();
}

TEST_F(TelnetFilterTest, onAStreamTheBbsNegotiatedTheDoorSaysNothingOfItsOwn) {
  auto filter = filterOn(ends[0], Negotiation::kDoneByTheBbs);
  writeAllTo(ends[1], kMixed);
  EXPECT_EQ(receiveData(*filter, 4), "xy\xffz");
  filter->send("\xff");
  // These two bytes are all that arrives in 200 ms, so neither an opening nor an answer to the
  // request in kMixed was sent.
  EXPECT_EQ(readFor(ends[1], 0, 200), "\xff\xff");
  filter->close();
}

// Taken up again on the same socket, the filter neither asks again nor loses its place in a
// sequence cut in two; on another socket it starts afresh.
TEST_F(TelnetFilterTest, theSessionGoesOnOnTheSameSocketOnly) {
  auto first = filterOn(ends[0], Negotiation::kByTheDoor);
  ASSERT_EQ(readFor(ends[1], kOpening.size()), kOpening);
  // The lone 255 is the first half of a doubled one; the session has to carry that state to the
  // next filter.
  writeAllTo(ends[1], "a" + kIac);
  EXPECT_EQ(receiveData(*first, 1), "a");
  first->close();

  // Closing the first filter left ends[0] open, so it can be taken again.
  auto again = filterOn(ends[0], Negotiation::kByTheDoor);
  // This 255 completes the pair, giving one data byte 255 before the b.
  writeAllTo(ends[1], kIac + "b");
  EXPECT_EQ(receiveData(*again, 2),
            "\xff"
            "b");
  EXPECT_EQ(readFor(ends[1], 0, 200), "");
  again->close();

  int other[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, other), 0);
  // ends[0] is still open, so other[0] has a different number, and the same session must ask anew.
  auto elsewhere = filterOn(other[0], Negotiation::kByTheDoor);
  EXPECT_EQ(readFor(other[1], kOpening.size()), kOpening);
  elsewhere->close();
  ::close(other[0]);
  ::close(other[1]);
}

TEST_F(TelnetFilterTest, worksOverADeviceToo) {
  testing_support::PtyPair pty;
  ASSERT_GE(pty.slave, 0);
  TelnetFilter filter(platform::DeviceTransport::open(pty.path, "open COM1", 2, watch),
                      Negotiation::kDoneByTheBbs, session);
  filter.begin();
  EXPECT_TRUE(filter.isDevice());
  filter.send("\xff");
  EXPECT_EQ(readFor(pty.master, 2), "\xff\xff");
  writeAllTo(pty.master, kNop + "k");
  EXPECT_EQ(receiveData(filter, 1), "k");
  filter.close();
}

}  // namespace
