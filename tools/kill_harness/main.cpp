// kill_harness: plays scripted sessions of the game headless and kills the process with
// SIGKILL at random moments, again and again on one save folder. After every kill it checks
// that the save store opens, passes SQLite's integrity check, and holds exactly what the game
// had reported flushed (the game's --trace-store lines), and that gold, best stars and the
// unlocked level never went down.
//
// Usage: kill_harness --game EXE --assets DIR [--runs N] [--seed S] [--work DIR]
// (N: how many killed runs to check, default 50).
// Prints one summary line; exits 0 when every run checked out, 1 otherwise, 2 on bad usage.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using Value = std::variant<int, double, std::string>;
using State = std::map<std::string, Value>;

// A level of the world map: "Forest", "Frozen" or "Desert" and its number. Its key in the
// store holds the level's best stars.
bool isMapLevel(std::string_view name) {
    for (std::string_view biome : {"Forest", "Frozen", "Desert"}) {
        if (!name.starts_with(biome) || name.size() == biome.size()) continue;
        std::string_view digits = name.substr(biome.size());
        return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    return false;
}

struct Options {
    std::string game;
    std::string assets;
    int runs = 50;
    unsigned seed = 1;
    std::string work;
};

std::string show(const Value& value) {
    if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
    if (const double* real = std::get_if<double>(&value)) return std::to_string(*real);
    return '"' + std::get<std::string>(value) + '"';
}

bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    // Floats travel as decimal text in the trace and as doubles in the file.
    if (const double* x = std::get_if<double>(&a)) return std::fabs(*x - std::get<double>(b)) <= 1e-6 * (1 + std::fabs(*x));
    return a == b;
}

bool sameState(const State& a, const State& b, std::string& difference) {
    for (const auto& [key, value] : a) {
        auto found = b.find(key);
        if (found == b.end()) {
            difference = "missing " + key + " = " + show(value);
            return false;
        }
        if (!sameValue(value, found->second)) {
            difference = key + " is " + show(found->second) + ", expected " + show(value);
            return false;
        }
    }
    for (const auto& [key, value] : b) {
        if (!a.contains(key)) {
            difference = "unexpected " + key + " = " + show(value);
            return false;
        }
    }
    return true;
}

// One flush as the game reported it before writing.
struct Batch {
    bool clear = false;
    State set;
    std::vector<std::string> deleted;
};

void applyBatch(State& state, const Batch& batch) {
    if (batch.clear) state.clear();
    for (const std::string& key : batch.deleted) state.erase(key);
    for (const auto& [key, value] : batch.set) state[key] = value;
}

// Reads the trace of one run: the batches that committed, and the one that was being
// written when the process died (if any).
bool readTrace(const fs::path& file, std::vector<Batch>& committed, std::optional<Batch>& inFlight, std::string& error) {
    std::ifstream in(file);
    std::string line;
    std::optional<Batch> writing;
    while (std::getline(in, line)) {
        nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_discarded() || !entry.is_object()) {
            error = "unreadable trace line: " + line;
            return false;
        }
        std::string stage = entry.value("stage", "");
        if (stage == "writing") {
            Batch batch;
            batch.clear = entry.value("clear", false);
            for (const auto& [key, typed] : entry["set"].items()) {
                if (typed.contains("i")) batch.set[key] = typed["i"].get<int>();
                else if (typed.contains("f")) batch.set[key] = typed["f"].is_null() ? NAN : typed["f"].get<double>();
                else batch.set[key] = typed["s"].get<std::string>();
            }
            for (const auto& key : entry["delete"]) batch.deleted.push_back(key.get<std::string>());
            writing = std::move(batch);
        } else if (stage == "committed" && writing) {
            committed.push_back(std::move(*writing));
            writing.reset();
        } else if (stage == "failed") {
            writing.reset();
        }
    }
    inFlight = std::move(writing);
    return true;
}

// Opens the store file as the game would find it, checks it and reads every entry.
bool readStore(const fs::path& file, State& state, std::string& error) {
    state.clear();
    if (!fs::exists(file)) return true;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = std::string("cannot open: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return false;
    }
    auto query = [&](const char* sql, auto&& row) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) error = std::string(sql) + ": " + sqlite3_errmsg(db);
        return rc == SQLITE_DONE;
    };
    std::string verdict;
    bool ok = query("PRAGMA integrity_check", [&](sqlite3_stmt* stmt) {
        verdict += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    });
    if (ok && verdict != "ok") {
        error = "integrity check: " + verdict;
        ok = false;
    }
    bool hasTable = false;
    if (ok) {
        ok = query("SELECT count(*) FROM sqlite_master WHERE name = 'entries'",
                   [&](sqlite3_stmt* stmt) { hasTable = sqlite3_column_int(stmt, 0) == 1; });
    }
    if (ok && hasTable) {
        ok = query("SELECT key, type, value FROM entries", [&](sqlite3_stmt* stmt) {
            std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            switch (sqlite3_column_int(stmt, 1)) {
            case 1: state[key] = sqlite3_column_int(stmt, 2); break;
            case 2:
                state[key] = sqlite3_column_type(stmt, 2) == SQLITE_NULL ? NAN : sqlite3_column_double(stmt, 2);
                break;
            default: state[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
            }
        });
    }
    sqlite3_close(db);
    return ok;
}

// Values that play only ever raises: gold, the unlocked level and each level's best stars.
bool wentDown(const State& before, const State& after, std::string& what) {
    for (const auto& [key, value] : before) {
        if (key != "Gold" && key != "LevelUnlock" && !isMapLevel(key)) continue;
        auto now = after.find(key);
        double old = std::holds_alternative<int>(value) ? std::get<int>(value) : std::get_if<double>(&value) ? std::get<double>(value) : 0;
        double current = 0;
        if (now != after.end()) {
            if (const int* number = std::get_if<int>(&now->second)) current = *number;
            else if (const double* real = std::get_if<double>(&now->second)) current = *real;
        }
        if (current < old) {
            what = key + " went down from " + show(value) + (now == after.end() ? " to nothing" : " to " + show(now->second));
            return true;
        }
    }
    return false;
}

struct RunResult {
    bool killed = false;
    double seconds = 0;
    int exitStatus = 0;
};

// Starts the game with `arguments`; kills it after `killAfter` unless it ends first.
RunResult runGame(const std::vector<std::string>& arguments, std::optional<double> killAfter, const fs::path& log) {
    RunResult result;
    auto started = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (std::freopen(log.c_str(), "w", stderr) == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (true) {
        pid_t done = waitpid(child, &status, WNOHANG);
        double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
        if (done == child) break;
        if (killAfter && elapsed >= *killAfter) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return result;
}

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        std::string value = argv[++i];
        try {
            if (flag == "--game") options.game = value;
            else if (flag == "--assets") options.assets = value;
            else if (flag == "--runs") options.runs = std::stoi(value);
            else if (flag == "--seed") options.seed = static_cast<unsigned>(std::stoul(value));
            else if (flag == "--work") options.work = value;
            else return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (options.game.empty() || options.assets.empty() || options.runs < 1) return std::nullopt;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::cerr << "usage: kill_harness --game EXE --assets DIR [--runs N] [--seed S] [--work DIR]\n";
        return 2;
    }
    // Sessions: every level that ships a solution, played to the win.
    bool ownWork = options->work.empty();
    fs::path work = ownWork ? fs::temp_directory_path() / ("kill_harness." + std::to_string(getpid())) : fs::path(options->work);
    std::error_code failed;
    fs::remove_all(work / "assets", failed);
    fs::create_directories(work, failed);
    fs::copy(options->assets, work / "assets", fs::copy_options::recursive, failed);
    if (failed) {
        std::cerr << "kill_harness: cannot copy " << options->assets << " to " << work << ": " << failed.message() << "\n";
        return 2;
    }
    // Sessions: every level that ships a solution. Levels of the world map go on past the win
    // onto the victory page, which pays gold and stores stars.
    std::vector<std::string> levels;
    for (const auto& entry : fs::directory_iterator(work / "assets" / "levels")) {
        fs::path name = entry.path().filename();
        if (name.extension() != ".solution" || !name.stem().extension().empty()) continue;
        levels.push_back(name.stem().string());
        if (isMapLevel(levels.back())) {
            std::ofstream(entry.path(), std::ios::app) << "\nwait page VicPage\nwait real 0.5\n";
        }
    }
    std::sort(levels.begin(), levels.end());
    if (levels.empty()) {
        std::cerr << "kill_harness: no level solutions in " << options->assets << "/levels\n";
        return 2;
    }
    const fs::path data = work / "data";
    const fs::path store = data / "progress.db";
    const fs::path trace = work / "trace.jsonl";
    const fs::path log = work / "game.log";

    auto arguments = [&](const std::string& level) {
        return std::vector<std::string>{options->game,   "--headless", "--level",       level,
                                        "--solve",       "--assets",   (work / "assets").string(), "--data-dir",
                                        data.string(),   "--trace-store", trace.string(), "--seed", "1"};
    };

    std::mt19937 random(options->seed);
    std::map<std::string, double> duration;  // each session's time without a kill
    State known;                              // the store as last checked
    int kills = 0, corrupt = 0, lost = 0, lowered = 0, finished = 0;
    // First every session once to the end (its duration), then sessions killed at a random
    // moment of their length until `runs` kills have been checked.
    const int calibration = static_cast<int>(levels.size());
    for (int run = 0; kills < options->runs && run < calibration + 3 * options->runs; ++run) {
        const std::string& level = levels[static_cast<std::size_t>(run) % levels.size()];
        std::optional<double> killAfter;
        if (run >= calibration) killAfter = std::uniform_real_distribution<double>(0.0, duration[level])(random);
        fs::remove(trace);
        RunResult result = runGame(arguments(level), killAfter, log);
        if (result.killed) ++kills;
        else {
            ++finished;
            if (run < calibration) duration[level] = result.seconds;
            if (result.exitStatus != 0) {
                std::cerr << "run " << run << " (" << level << "): the game exited " << result.exitStatus
                          << " without a kill; see " << log << "\n";
                ++lost;
                break;
            }
        }

        std::vector<Batch> committed;
        std::optional<Batch> inFlight;
        std::string error;
        if (!readTrace(trace, committed, inFlight, error)) {
            std::cerr << "run " << run << ": " << error << "\n";
            ++lost;
            continue;
        }
        State expected = known;
        for (const Batch& batch : committed) applyBatch(expected, batch);
        State actual;
        if (!readStore(store, actual, error)) {
            std::cerr << "run " << run << " (" << level << "): the store is damaged: " << error << "\n";
            ++corrupt;
            break;
        }
        std::string difference;
        bool matches = sameState(expected, actual, difference);
        if (!matches && inFlight) {
            // Killed after the commit but before its line: the batch may have landed.
            State withLast = expected;
            applyBatch(withLast, *inFlight);
            std::string other;
            matches = sameState(withLast, actual, other);
        }
        if (!matches) {
            std::cerr << "run " << run << " (" << level << (result.killed ? ", killed" : "") << "): " << difference << "\n";
            ++lost;
        }
        std::string what;
        if (wentDown(known, actual, what)) {
            std::cerr << "run " << run << " (" << level << "): " << what << "\n";
            ++lowered;
        }
        known = std::move(actual);
    }
    std::cout << "kill_harness: " << kills << " kills and " << finished << " complete runs over " << levels.size()
              << " levels; " << corrupt << " corrupt, " << lost << " lost, " << lowered
              << " went down\n";
    if (ownWork && corrupt == 0 && lost == 0 && lowered == 0) fs::remove_all(work);
    return corrupt == 0 && lost == 0 && lowered == 0 ? 0 : 1;
}
