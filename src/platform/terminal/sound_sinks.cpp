#include "platform/terminal/sound_sinks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/file_descriptor.h"

namespace marqueon {
namespace {

constexpr std::int16_t kAmplitude = 6000;

void putLittleEndian(unsigned char* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

std::int64_t samplesFor(std::int64_t lengthMicros) {
  if (lengthMicros <= 0) return 0;
  return (lengthMicros * kSampleRate + 500'000) / 1'000'000;
}

void renderSquareWave(int frequency, std::int64_t first, std::span<std::int16_t> samples) {
  if (frequency <= 0 || 2 * frequency > kSampleRate) {
    std::fill(samples.begin(), samples.end(), std::int16_t{0});
    return;
  }
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::int64_t n = first + static_cast<std::int64_t>(i);
    // Half periods counted from the tone's start: even ones high, odd ones low.
    const bool high = (n * 2 * frequency / kSampleRate) % 2 == 0;
    samples[i] = high ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
  }
}

// WAV --------------------------------------------------------------------

namespace {

// Opens the WAV file for writing, emptied. Only a regular file will do (one
// that exists or one created here): a FIFO without a reader would hold the
// start for ever, and a device or a FIFO is no file to rewrite the header of.
// The open never waits and never empties what it then refuses.
std::FILE* openWavFile(const std::string& path) {
  const auto refuse = [&](const std::string& why) {
    return std::runtime_error("cannot write the sound file " + path + ": " + why);
  };
  FileDescriptor fd(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
  if (!fd) {
    if (errno == ENXIO) throw refuse("not a regular file");  // a FIFO nobody reads
    throw refuse(std::strerror(errno));
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    throw refuse("not a regular file");
  }
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (::ftruncate(fd.get(), 0) != 0 || flags < 0 ||
      ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    throw refuse(std::strerror(errno));
  }
  std::FILE* file = ::fdopen(fd.get(), "wb");
  if (file == nullptr) throw refuse(std::strerror(errno));
  fd.release();  // the file owns it now
  return file;
}

}  // namespace

WavSound::WavSound(const std::string& path) : file_(openWavFile(path)) {
  writeHeader();
}

WavSound::~WavSound() {
  if (file_ != nullptr) std::fclose(file_);
}

void WavSound::writeHeader() {
  unsigned char header[44];
  std::memcpy(header, "RIFF", 4);
  putLittleEndian(header + 4, 36 + dataBytes_, 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  putLittleEndian(header + 16, 16, 4);  // format block length
  putLittleEndian(header + 20, 1, 2);   // PCM
  putLittleEndian(header + 22, 1, 2);   // mono
  putLittleEndian(header + 24, kSampleRate, 4);
  putLittleEndian(header + 28, kSampleRate * 2, 4);  // bytes a second
  putLittleEndian(header + 32, 2, 2);                // bytes a sample
  putLittleEndian(header + 34, 16, 2);               // bits a sample
  std::memcpy(header + 36, "data", 4);
  putLittleEndian(header + 40, dataBytes_, 4);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(header, 1, sizeof header, file_);
  std::fseek(file_, 0, SEEK_END);
  std::fflush(file_);
}

void WavSound::play(int frequency, std::int64_t lengthMicros) {
  const std::int64_t count = samplesFor(lengthMicros);
  std::array<std::int16_t, 4096> samples;
  std::array<unsigned char, 2 * samples.size()> bytes;
  for (std::int64_t done = 0; done < count;) {
    const auto chunk = static_cast<std::size_t>(
        std::min<std::int64_t>(count - done, static_cast<std::int64_t>(samples.size())));
    renderSquareWave(frequency, done, std::span(samples.data(), chunk));
    for (std::size_t i = 0; i < chunk; ++i) {
      putLittleEndian(bytes.data() + 2 * i, static_cast<std::uint16_t>(samples[i]), 2);
    }
    std::fwrite(bytes.data(), 1, 2 * chunk, file_);
    done += static_cast<std::int64_t>(chunk);
  }
  dataBytes_ += static_cast<std::uint32_t>(2 * count);
  writeHeader();
}

// Bell --------------------------------------------------------------------

void ringTerminalBell() {
  const char bell = '\a';
  // Nothing to do when it cannot be written: the tone is simply not heard.
  while (::write(STDOUT_FILENO, &bell, 1) < 0 && errno == EINTR) {
  }
}

BellSound::BellSound(Clock& clock, std::function<void()> ring)
    : clock_(clock), ring_(std::move(ring)) {}

void BellSound::play(int frequency, std::int64_t lengthMicros) {
  const std::int64_t now = clock_.now();
  if (frequency <= 0 || lengthMicros <= 0) {
    // A pause ends the tone that sounds.
    soundingUntil_ = std::min(soundingUntil_, now);
    return;
  }
  if (!rang_ || now >= soundingUntil_ + kBellQuietMicros) ring_();
  rang_ = true;
  soundingUntil_ = now + lengthMicros;
}

void BellSound::silence() {
  soundingUntil_ = std::min(soundingUntil_, clock_.now());
}

std::unique_ptr<Sound> chooseSound(const std::string& setting, bool remote, Clock& clock,
                                   const std::function<std::unique_ptr<Sound>()>& openCard,
                                   std::function<void()> ring) {
  if (setting.empty() || setting == "auto") {
    // Over SSH the sound card is the server's: no one would hear it.
    if (!remote) {
      if (auto card = openCard()) return card;
    }
    return std::make_unique<BellSound>(clock, std::move(ring));
  }
  if (setting == "bell") return std::make_unique<BellSound>(clock, std::move(ring));
  if (setting == "silent") return std::make_unique<SilentSound>();
  if (setting.rfind("wav:", 0) == 0 && setting.size() > 4) {
    return std::make_unique<WavSound>(setting.substr(4));
  }
  throw std::invalid_argument("MARQUEON_SOUND must be auto, bell, silent or wav:PATH, not \"" +
                              setting + "\"");
}

}  // namespace marqueon
