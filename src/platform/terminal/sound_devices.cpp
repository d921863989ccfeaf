#include "platform/terminal/sound_devices.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/file_descriptor.h"

namespace marqueon {
namespace {

constexpr std::int16_t kAmplitude = 6000;

void putLittleEndian(unsigned char* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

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

// ALSA -------------------------------------------------------------------

class AlsaSound final : public Sound {
 public:
  explicit AlsaSound(snd_pcm_t* pcm) : pcm_(pcm) {
    // The thread takes no signals: their handlers run on the program's thread.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    thread_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  ~AlsaSound() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      ++generation_;
    }
    changed_.notify_one();
    thread_.join();
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    snd_config_update_free_global();
  }

  void play(int frequency, std::int64_t lengthMicros) override {
    {
      std::lock_guard lock(mutex_);
      frequency_ = frequency;
      samples_ = samplesFor(lengthMicros);
      ++generation_;
    }
    changed_.notify_one();
  }

  void silence() override {
    {
      std::lock_guard lock(mutex_);
      samples_ = 0;
      ++generation_;
    }
    changed_.notify_one();
  }

 private:
  void run() {
    std::uint64_t seen = 0;
    std::array<std::int16_t, 256> buffer;  // about 6 ms: how soon a cut is heard
    for (;;) {
      int frequency = 0;
      std::int64_t count = 0;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        frequency = frequency_;
        count = samples_;
      }
      if (count == 0) {  // silence: what the card still holds stops now
        snd_pcm_drop(pcm_);
        snd_pcm_prepare(pcm_);
        continue;
      }
      for (std::int64_t done = 0; done < count;) {
        {
          std::lock_guard lock(mutex_);
          if (generation_ != seen) break;
        }
        const auto chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(count - done, static_cast<std::int64_t>(buffer.size())));
        renderSquareWave(frequency, done, std::span(buffer.data(), chunk));
        snd_pcm_sframes_t written = snd_pcm_writei(pcm_, buffer.data(), chunk);
        if (written < 0) written = snd_pcm_recover(pcm_, static_cast<int>(written), 1);
        if (written < 0) break;  // the card is gone: this tone stays silent
        done += static_cast<std::int64_t>(chunk);
      }
    }
  }

  snd_pcm_t* pcm_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  int frequency_ = 0;
  std::int64_t samples_ = 0;
};

std::unique_ptr<Sound> openSoundCard() {
  snd_lib_error_set_handler(quietAlsa);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    snd_config_update_free_global();
    return nullptr;
  }
  if (snd_pcm_nonblock(pcm, 0) < 0 ||
      snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                         30'000) < 0) {
    snd_pcm_close(pcm);
    snd_config_update_free_global();
    return nullptr;
  }
  return std::make_unique<AlsaSound>(pcm);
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

std::unique_ptr<Sound> makeSound(const std::string& setting, bool remote, Clock& clock,
                                 std::function<void()> ring) {
  if (setting.empty() || setting == "auto") {
    // Over SSH the sound card is the server's: no one would hear it.
    if (!remote) {
      if (auto card = openSoundCard()) return card;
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
