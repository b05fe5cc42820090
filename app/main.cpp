#include "engine/core/log.hpp"

int main() {
    engine::log::info("emberfrost: nothing to run yet");
    return 0;
}
