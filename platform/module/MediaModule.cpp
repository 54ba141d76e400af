/*
 * Loads the media library once per process and passes each call on through the table it returns.
 * One Loader, reached through TheLoader, holds a shared future of that table: Start launches Load
 * on a thread of its own at most once, and Get starts it if needed and then waits for it. Each
 * forwarding function checks for a null table and answers as if nothing were installed: a class
 * that is not registered, false with a reason, an estimate carrying an error, or a null pointer.
 */
#include "MediaModule.h"

#include "platform/module/MediaApi.h"
#include "platform/Module.h"
#include "platform/wmencoder/WMEncoder.h"

#include <QCoreApplication>

#include <dlfcn.h>
#include <cstdio>
#include <future>
#include <mutex>

namespace platform::module {
namespace {

// The table, or null when the program's own path is unknown or too long, the library will not
// open, lacks qx_media_api, or reports another version; the reason goes to stderr.
const Api* Load()
{
    // Beside the program, as its other files are; never unloaded, since objects it made
    // may live until the end.
    char program[4096];
    const DWORD n = GetModuleFileNameA(nullptr, program, sizeof program);
    // A count at or past the buffer's size means the name may have been cut short, so it is
    // refused like a failure.
    if (n == 0 || n >= sizeof program)
        return nullptr;
    const std::string path = SplitPath(program).dir + "media/libqxmedia.so";
    // RTLD_NOW binds every symbol here, so a missing one fails this call rather than a later one;
    // RTLD_LOCAL keeps the library's symbols out of the global lookup.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "quorlantix: the media module cannot be loaded: %s\n", ::dlerror());
        return nullptr;
    }
    using Entry = const Api* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, "qx_media_api"));
    const Api* api = entry ? entry() : nullptr;
    // A table of another version would be read through the wrong slots.
    if (!api || api->version != kApiVersion) {
        std::fprintf(stderr, "quorlantix: %s is not this program's media module\n", path.c_str());
        return nullptr;
    }
    return api;
}

class Loader {
public:
    // warmSound: once loaded, the sound devices are looked up on the application's thread.
    void Start(bool warmSound = false)
    {
        std::lock_guard lock(m_mutex);
        if (!m_started) {
            m_started = true;
            m_api = std::async(std::launch::async, [warmSound] {
                        const Api* api = Load();
                        // Without an application object there is nothing to queue on, so warming
                        // is skipped; the queued call runs on that object's thread at its next
                        // turn.
                        if (api && warmSound && QCoreApplication::instance())
                            QMetaObject::invokeMethod(
                                    QCoreApplication::instance(), [api] { api->warmSound(); }, Qt::QueuedConnection);
                        return api;
                    }).share();
        }
    }
    // Blocks until the one load ends; every later call gets the same answer at once, null
    // included, so a failed load is not tried again.
    const Api* Get()
    {
        // Start defaults to no warming, so a load begun here never queues warmSound.
        Start();
        return m_api.get();
    }

private:
    std::mutex m_mutex;
    bool m_started = false;
    std::shared_future<const Api*> m_api;
};

Loader& TheLoader()
{
    static Loader loader;
    return loader;
}

}  // namespace

void RegisterEncoderServer()
{
    // Each factory captures its own clsid, and the first object made through either one starts the
    // load.
    for (const CLSID& clsid : {wmenc::CLSID_WMEncoder, wmenc::CLSID_WMEncProfile2})
        CoRegisterClass(clsid, [clsid](REFIID riid, void** ppv) -> HRESULT {
            const Api* api = TheLoader().Get();
            if (!api) {
                if (ppv)
                    *ppv = nullptr;
                return REGDB_E_CLASSNOTREG;
            }
            return api->createEncoderObject(clsid, riid, ppv);
        });
}

void Preload()
{
    // If a load has begun already, this changes nothing: its warmSound choice stands.
    TheLoader().Start(true);
}

bool Available()
{
    return TheLoader().Get() != nullptr;
}

bool ProbeSource(const std::string& path, media::SourceFacts* facts, const media::DiscChoice& disc)
{
    const Api* api = TheLoader().Get();
    return api && api->probeSource(path, facts, disc);
}

bool DetectBlackBars(const std::string& path, const std::function<bool()>& cancelled, media::Margins& bars,
                     std::string& error, const media::DiscChoice& disc)
{
    const Api* api = TheLoader().Get();
    if (!api) {
        error = "The media module cannot be loaded.";
        return false;
    }
    return api->detectBlackBars(path, cancelled, bars, error, disc);
}

media::OutputEstimate EstimateOutput(const media::Conversion& conversion, const std::string& profileFile)
{
    const Api* api = TheLoader().Get();
    if (!api) {
        media::OutputEstimate none;
        none.error = "The media module cannot be loaded.";
        return none;
    }
    return api->estimateOutput(conversion, profileFile);
}

std::unique_ptr<media::Playback> OpenPlayback(std::string path, media::Playback::Notify notify,
                                             const media::DiscChoice& disc, const media::SubtitleChoice& subtitles)
{
    const Api* api = TheLoader().Get();
    // The program takes ownership of the pointer the module released; deleting it runs the
    // module's virtual destructor.
    return api ? std::unique_ptr<media::Playback>(api->openPlayback(path, std::move(notify), disc, subtitles)) : nullptr;
}

bool CheckSubtitleFile(const std::string& path, std::string& error)
{
    const Api* api = TheLoader().Get();
    if (!api) {
        error = "The media module cannot be loaded.";
        return false;
    }
    return api->checkSubtitleFile(path, error);
}

std::unique_ptr<media::SoundOutput> OpenSound(int rate, int channels, media::PcmFifo& fifo, media::MediaClock& clock,
                                              media::SoundFormat& chosen, std::function<void()> onFailed)
{
    const Api* api = TheLoader().Get();
    return api ? std::unique_ptr<media::SoundOutput>(
                         api->openSound(rate, channels, fifo, clock, chosen, std::move(onFailed)))
               : nullptr;
}

}  // namespace platform::module
