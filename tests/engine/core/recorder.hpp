#pragma once
// A component that writes each lifecycle call as "name.Step" into a shared journal, so tests
// can compare whole call sequences.
#include "engine/core/engine.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine::testing {

using Journal = std::vector<std::string>;

class Recorder : public Component {
public:
    explicit Recorder(Journal& journal, std::string label) : m_journal(&journal), m_label(std::move(label)) {}

    std::function<void(Recorder&)> onAwake;
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onStart;

    void awake() override { note("Awake"); if (onAwake) onAwake(*this); }
    void onEnable() override { note("OnEnable"); }
    void start() override { note("Start"); if (onStart) onStart(*this); }
    void update() override { note("Update"); if (onUpdate) onUpdate(*this); }
    void lateUpdate() override { note("LateUpdate"); }
    void fixedUpdate() override { note("FixedUpdate"); }
    void onDisable() override { note("OnDisable"); }
    void onDestroy() override { note("OnDestroy"); }

    void note(const std::string& what) { m_journal->push_back(m_label + "." + what); }
    const std::string& label() const { return m_label; }

private:
    Journal* m_journal;
    std::string m_label;
};

/// Keeps only the journal lines of one label (or those not of a step).
inline Journal only(const Journal& journal, const std::string& step) {
    Journal filtered;
    for (const auto& line : journal) {
        if (line.size() >= step.size() && line.compare(line.size() - step.size(), step.size(), step) == 0) {
            filtered.push_back(line);
        }
    }
    return filtered;
}

}  // namespace engine::testing
