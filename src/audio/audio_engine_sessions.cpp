// The product's sessions: a TapSession behind each AudioEngine::Session.
#include "audio/audio_engine.h"
#include "audio/tap_session.h"

#include <memory>

AudioEngine::SessionFactory AudioEngine::tapSessionFactory() {
    return [](const AudioApp& app, const std::vector<OutputRouteSpec>& routes, float gain,
              const std::string& signature, PlaybackChannel channel) {
        auto tap = std::make_shared<TapSession>(app, routes, gain, signature, channel);
        auto session = std::make_unique<Session>();
        session->signature = tap->signature();
        session->state = tap->state();
        // The TapSession lives as long as these functions; releasing it stops it.
        session->setRoutingParameters = [tap](const std::vector<OutputRouteSpec>& r) {
            tap->setRoutingParameters(r);
        };
        session->stop = [tap] { tap->stop(); };
        return session;
    };
}

AudioEngine::AudioEngine() : AudioEngine(tapSessionFactory()) {}
