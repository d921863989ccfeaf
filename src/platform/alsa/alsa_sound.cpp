/*
 * Plays square-wave tones through ALSA, on a thread of its own so that the program doesn't wait
 * while a tone sounds. The program's thread leaves the wanted tone in shared fields under the
 * mutex and raises a generation number; the playing thread compares that number with the one it
 * last saw, both when idle and between chunks. The latest request therefore replaces the one
 * before it, and nothing is queued. The library is bound at run time, and if it or the card can't
 * be had, the opener returns null.
 */
#include "platform/alsa/alsa_sound.h"

#include <alsa/asoundlib.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "platform/loadable_module.h"
#include "platform/terminal/devices.h"
#include "platform/terminal/sound_sinks.h"

namespace marqueon {
namespace {

// ALSA's own handler prints to standard error, which would land on the program's screen.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The library is loaded when the card is first opened, so that a run that
// makes no sound (a tool, --version, a silent setting) never maps it.
constexpr const char* kAlsaLibrary = "libasound.so.2";

// The functions of the library the card uses.
struct Alsa {
  decltype(&snd_lib_error_set_handler) errorSetHandler = nullptr;
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_nonblock) nonblock = nullptr;
  decltype(&snd_pcm_set_params) setParams = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_drop) drop = nullptr;
  decltype(&snd_pcm_prepare) prepare = nullptr;
  decltype(&snd_pcm_close) close = nullptr;
  decltype(&snd_config_update_free_global) freeConfiguration = nullptr;
};

template <typename Function>
bool bind(Function& function, const char* name) {
  return bindLibraryFunction(kAlsaLibrary, name, function);
}

// The library's functions, or nothing where it is not installed.
std::optional<Alsa> loadAlsa() {
  Alsa alsa;
  // Stops at the first name that can't be bound, so a returned table has no null entries.
  const bool bound = bind(alsa.errorSetHandler, "snd_lib_error_set_handler") &&
                     bind(alsa.open, "snd_pcm_open") && bind(alsa.nonblock, "snd_pcm_nonblock") &&
                     bind(alsa.setParams, "snd_pcm_set_params") &&
                     bind(alsa.writei, "snd_pcm_writei") && bind(alsa.recover, "snd_pcm_recover") &&
                     bind(alsa.drop, "snd_pcm_drop") && bind(alsa.prepare, "snd_pcm_prepare") &&
                     bind(alsa.close, "snd_pcm_close") &&
                     bind(alsa.freeConfiguration, "snd_config_update_free_global");
  if (!bound) return std::nullopt;
  return alsa;
}

class AlsaSound final : public Sound {
 public:
  AlsaSound(const Alsa& alsa, snd_pcm_t* pcm) : alsa_(alsa), pcm_(pcm) {
    // The thread takes no signals: their handlers run on the program's thread.
    sigset_t all, previous;
    sigfillset(&all);
    // A new thread inherits the mask of the thread that creates it, so the signals are blocked
    // before the start and the old mask is put back after it.
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    thread_ = std::thread([this] { run(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  ~AlsaSound() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      // The waiting thread tests only the generation, so stopping_ alone would not wake it.
      ++generation_;
    }
    changed_.notify_one();
    // The card is closed only after the join, since the thread may still be writing to it.
    thread_.join();
    alsa_.drop(pcm_);
    alsa_.close(pcm_);
    alsa_.freeConfiguration();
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
        // Requests made while the thread was busy leave one changed number, so it goes on with the
        // latest of them.
        changed_.wait(lock, [&] { return generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        frequency = frequency_;
        count = samples_;
      }
      if (count == 0) {  // silence: what the card still holds stops now
        // A dropped stream takes no samples until it is prepared again.
        alsa_.drop(pcm_);
        alsa_.prepare(pcm_);
        continue;
      }
      for (std::int64_t done = 0; done < count;) {
        {
          std::lock_guard lock(mutex_);
          // Leaves seen as it is, so the wait above returns at once and picks up the new request.
          if (generation_ != seen) break;
        }
        // A tone of 600 samples goes out as 256, 256 and 88.
        const auto chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(count - done, static_cast<std::int64_t>(buffer.size())));
        renderSquareWave(frequency, done, std::span(buffer.data(), chunk));
        snd_pcm_sframes_t written = alsa_.writei(pcm_, buffer.data(), chunk);
        // Between tones the card runs dry, and the next write then reports an underrun. Recovery
        // readies the stream and gives 0, while an error it can't mend stays negative; the final 1
        // keeps it from printing.
        if (written < 0) written = alsa_.recover(pcm_, static_cast<int>(written), 1);
        if (written < 0) break;  // the card is gone: this tone stays silent
        done += static_cast<std::int64_t>(chunk);
      }
    }
  }

  // A copy, because the table in openSoundCard ends with that call.
  Alsa alsa_;
  snd_pcm_t* pcm_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // This and the fields below are read and written under mutex_ once the thread runs.
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  int frequency_ = 0;
  std::int64_t samples_ = 0;
};

}  // namespace

std::unique_ptr<Sound> openSoundCard() {
  const std::optional<Alsa> alsa = loadAlsa();
  if (!alsa) return nullptr;
  alsa->errorSetHandler(quietAlsa);
  snd_pcm_t* pcm = nullptr;
  // Opened non-blocking so that a card in use fails at once instead of holding up the program.
  if (alsa->open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    alsa->freeConfiguration();
    return nullptr;
  }
  // Back to blocking: each write now waits for room, which paces the playing thread. One channel
  // makes a frame one sample, so chunk sizes serve as frame counts, and the latency asked for is
  // 30,000 microseconds.
  if (alsa->nonblock(pcm, 0) < 0 ||
      alsa->setParams(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                      30'000) < 0) {
    alsa->close(pcm);
    alsa->freeConfiguration();
    return nullptr;
  }
  return std::make_unique<AlsaSound>(*alsa, pcm);
}

// The opener is handed over as a function, so no card is opened unless chooseSound calls it.
std::unique_ptr<Sound> makeSound(const Settings& settings, Clock& clock) {
  return chooseSound(settings.sound, settings.remote, clock, openSoundCard);
}

}  // namespace marqueon
