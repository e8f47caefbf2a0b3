#pragma once
// The simulated SDKs of the three ad networks. (Placeholder.)

namespace rw {

class Engine;

class AdNetworks {
public:
    explicit AdNetworks(Engine& engine);
    ~AdNetworks();
    // Advances the networks' own clocks (load latency, auto-close).
    void frame(double realDt);

private:
    Engine& engine_;
};

}  // namespace rw
