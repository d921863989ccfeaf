#include "platform/terminal/sound_sinks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "screen/console.h"
#include "support/headless.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace marqueon {
namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t word32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

std::vector<std::int16_t> samplesOf(const std::string& bytes) {
  std::vector<std::int16_t> samples;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
    samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                                static_cast<unsigned char>(bytes[at + 1]) << 8));
  }
  return samples;
}

class WavFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/marqueon-wav-XXXXXX";
    folder_ = ::mkdtemp(name);
    path_ = folder_ / "tones.wav";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_, path_;
};

TEST_F(WavFile, StartsAsAValidEmptyPcmFile) {
  WavSound sound(path_.string());
  const std::string expected = std::string(
      "RIFF\x24\0\0\0WAVEfmt "
      "\x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0data\0\0\0\0",
      44);
  EXPECT_EQ(readAll(path_), expected);
}

TEST_F(WavFile, AppendsEachToneAsItsSquareWaveAndPausesAsSilence) {
  WavSound sound(path_.string());
  sound.play(1000, 1000);  // 44 samples; a half period is 22.05 samples
  std::string bytes = readAll(path_);
  ASSERT_EQ(bytes.size(), 44u + 88u);
  EXPECT_EQ(word32(bytes, 4), 36u + 88u);
  EXPECT_EQ(word32(bytes, 40), 88u);
  std::vector<std::int16_t> expected(23, 6000);
  expected.resize(44, -6000);
  EXPECT_EQ(samplesOf(bytes), expected);

  sound.silence();         // a tone in the file keeps its whole length
  sound.play(0, 500);      // a pause of 22 samples, straight after the tone
  sound.play(11025, 100);  // 4 samples: high, high, low, low
  bytes = readAll(path_);
  EXPECT_EQ(word32(bytes, 40), 2u * (44 + 22 + 4));
  EXPECT_EQ(word32(bytes, 4), 36u + 2u * (44 + 22 + 4));
  expected.resize(44 + 22, 0);
  for (int sample : {6000, 6000, -6000, -6000})
    expected.push_back(static_cast<std::int16_t>(sample));
  EXPECT_EQ(samplesOf(bytes), expected);
}

TEST_F(WavFile, AToneOfOneClockTickLastsItsLengthInSamples) {
  // One clock tick's tone (33/32 of 1/18.2 s) and a pause of the same length.
  WavSound sound(path_.string());
  sound.play(2000, 56'662);
  sound.play(0, 56'662);
  EXPECT_EQ(samplesOf(readAll(path_)).size(), 2u * 2499u);
}

TEST_F(WavFile, ReplacesARegularFileAndRefusesAnythingElseWithoutWaiting) {
  std::ofstream(path_) << "old contents, longer than a header of forty-four bytes";
  {
    WavSound sound(path_.string());
    EXPECT_EQ(readAll(path_).size(), 44u);
  }
  const std::filesystem::path fifo = folder_ / "tones.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path others[] = {fifo, folder_, "/dev/null"};
  for (const std::filesystem::path& other : others) {
    try {
      WavSound sound(other.string());
      ADD_FAILURE() << other << " was taken";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(other.string()), std::string::npos) << error.what();
    }
  }
  // A FIFO with a reader is no file either, and nothing is written into it.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_THROW(WavSound(fifo.string()), std::runtime_error);
  char byte = 0;
  EXPECT_LE(::read(reader, &byte, 1), 0);
  ::close(reader);
}

TEST(SquareWave, TonesTheSampleRateCannotCarryAreSilent) {
  std::vector<std::int16_t> samples(8, 1);
  renderSquareWave(30000, 0, samples);
  EXPECT_EQ(samples, std::vector<std::int16_t>(8, 0));
  renderSquareWave(22050, 0, samples);  // the highest: alternating samples
  EXPECT_EQ(samples,
            (std::vector<std::int16_t>{6000, -6000, 6000, -6000, 6000, -6000, 6000, -6000}));
}

TEST(ChooseSound, ChoosesTheSinkByTheSetting) {
  VirtualClock clock;
  int bells = 0;
  auto ring = [&bells] { ++bells; };
  int cardsOpened = 0;
  const auto noCard = [&cardsOpened]() -> std::unique_ptr<Sound> {
    ++cardsOpened;
    return nullptr;
  };
  const auto card = [&cardsOpened]() -> std::unique_ptr<Sound> {
    ++cardsOpened;
    return std::make_unique<SilentSound>();
  };
  EXPECT_NE(dynamic_cast<SilentSound*>(chooseSound("silent", false, clock, card, ring).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<BellSound*>(chooseSound("bell", false, clock, card, ring).get()), nullptr);
  EXPECT_THROW(chooseSound("loud", false, clock, card, ring), std::invalid_argument);
  EXPECT_THROW(chooseSound("wav:", false, clock, card, ring), std::invalid_argument);
  EXPECT_THROW(chooseSound("wav:/nonexistent-folder/tones.wav", false, clock, card, ring),
               std::runtime_error);
  EXPECT_EQ(cardsOpened, 0) << "only \"auto\" opens the card";
  // Over SSH the sound card is the server's: "auto" rings the user's bell.
  EXPECT_NE(dynamic_cast<BellSound*>(chooseSound("auto", true, clock, card, ring).get()), nullptr);
  EXPECT_EQ(cardsOpened, 0);
  // On the user's machine "auto" is the card, or the bell without one; never an error.
  EXPECT_NE(dynamic_cast<SilentSound*>(chooseSound("auto", false, clock, card, ring).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<BellSound*>(chooseSound("auto", false, clock, noCard, ring).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<BellSound*>(chooseSound("", false, clock, noCard, ring).get()), nullptr);
  EXPECT_EQ(cardsOpened, 3);
}

// The bell through the console's tone player, on a virtual clock: one bell
// for a run of tones played back to back, one more for a tone after a quiet
// spell, none for pauses or while the sound setting is off (duration 0).
TEST(BellSound, OneBellPerRunOfTonesAndNoneWhileSoundIsOff) {
  VirtualClock clock;
  ScriptedTerminal terminal(clock);
  int bells = 0;
  BellSound bell(clock, [&bells] { ++bells; });
  Console console(terminal, clock, bell);

  console.playTone(2000, 1);
  EXPECT_EQ(bells, 1);
  for (int frequency : {500, 1000, 1500, 2000, 0, 2500}) console.playTone(frequency, 1);
  EXPECT_EQ(bells, 1) << "a rising run rings once";

  clock.advance(2'000'000);  // a key awaited
  console.playTone(3000, 1);
  EXPECT_EQ(bells, 2);

  clock.advance(2'000'000);
  console.playTone(2000, 0);  // sound off
  console.playTone(0, 1);     // a pause
  EXPECT_EQ(bells, 2) << "sound off and pauses ring nothing";
}

TEST(BellSound, ATonePartOfARunUntilAQuietSpell) {
  VirtualClock clock;
  int bells = 0;
  BellSound bell(clock, [&bells] { ++bells; });
  bell.play(1000, 100'000);
  clock.advance(100'000 + BellSound::kBellQuietMicros - 1);
  bell.play(1000, 100'000);
  EXPECT_EQ(bells, 1);
  clock.advance(50'000);
  bell.silence();  // cut: the quiet starts now
  clock.advance(BellSound::kBellQuietMicros);
  bell.play(1000, 100'000);
  EXPECT_EQ(bells, 2);
}

}  // namespace
}  // namespace marqueon
