// The installed team folder: the install step lays it out; start.sh starts nine players against a
// scripted server on 127.0.0.1 and kill.sh stops exactly those; bad input and stale or live pid
// files are handled with nothing left running.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "support/ChildProcess.h"
#include "support/Loopback.h"
#include "support/TeamServer.h"
#include "support/WalkFile.h"

namespace fs = std::filesystem;

namespace {

// Nine players start 0.3 s apart; everything gets ample time on a loaded machine.
const int kWaitMs = 60000;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process ids in a pid file, one a line.
std::vector<pid_t> readPids(const std::string& path) {
    std::ifstream in(path);
    std::vector<pid_t> pids;
    for (pid_t pid = 0; in >> pid;) pids.push_back(pid);
    return pids;
}

// True while process `pid` runs the executable `exe` (an ended, unreaped one no longer does).
bool runs(pid_t pid, const std::string& exe) {
    std::error_code failed;
    const fs::path target = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", failed);
    return !failed && target == exe;
}

// The running processes whose executable is `exe`, whatever their name.
std::vector<pid_t> processesRunning(const std::string& exe) {
    std::vector<pid_t> found;
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator("/proc", failed)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (runs(pid, exe)) found.push_back(pid);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The arguments a process was started with, program first.
std::vector<std::string> commandLine(pid_t pid) {
    const std::string raw = readFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    std::istringstream in(raw);
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    return args;
}

bool isExecutable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// How a script ended (neither succeeded nor failed: it did not end in time) and what it said.
struct ScriptRun {
    bool succeeded = false;
    bool failed = false;
    std::string out;
    std::string err;
};

// A team folder installed from the build into a fresh temporary folder, and the scripts in it.
class TeamFolder {
  public:
    TeamFolder() {
        ChildProcess install(INSTALL_CMAKE, {"--install", BUILD_DIR, "--prefix", temp.path});
        installed = install.wait(kWaitMs) && install.exitedWithSuccess();
        installLog = install.out() + install.err();
        if (temp.valid()) path = fs::canonical(temp.path).string();
        agent = path + "/Moravelkin";
        pidFile = path + "/team.pid";
    }
    // A failed test must not leave players behind.
    ~TeamFolder() {
        for (pid_t pid : processesRunning(agent)) ::kill(pid, SIGKILL);
    }

    // Runs one of the folder's scripts from another working directory and waits for it.
    ScriptRun run(const std::string& script, const std::vector<std::string>& args) const {
        ChildProcess process(path + "/" + script, args);
        const bool ended = process.wait(kWaitMs);
        return {ended && process.exitedWithSuccess(), ended && process.exitedWithFailure(),
                process.out(), process.err()};
    }

    TempFolder temp;
    bool installed = false;
    std::string installLog;
    std::string path;
    std::string agent;
    std::string pidFile;
};

std::vector<std::string> expectedRegistrations(const std::string& team) {
    std::vector<std::string> expected;
    for (int number = 1; number <= 9; ++number) {
        expected.push_back("(init (unum " + std::to_string(number) + " ) (teamname " + team + "))");
    }
    return expected;
}

// Starts the team against `server` and checks that all nine players are up and registered;
// `start` gets what start.sh said.
void startTeam(const TeamFolder& team, const TeamServer& server, ScriptRun& start) {
    start = team.run("start.sh", {"127.0.0.1", std::to_string(server.port()), "Blue"});
    ASSERT_TRUE(start.succeeded) << start.err;
    EXPECT_NE(start.out.find("players 1 to 9 of team Blue are running"), std::string::npos)
        << start.out;
    ASSERT_TRUE(server.waitForRegistrations(9, kWaitMs));
    std::vector<std::string> registered = server.registrations();
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(registered, expectedRegistrations("Blue"));
}

TEST(TeamFolderTest, InstallLaysOutASelfContainedFolder) {
    TeamFolder team;
    ASSERT_TRUE(team.installed) << team.installLog;
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(team.path)) {
        entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Moravelkin", "README", "formation.conf",
                                                 "kicks.conf", "kill.sh", "pso.in", "start.sh",
                                                 "team.conf", "walk.conf", "walkkick.conf"}));
    for (const char* program : {"Moravelkin", "start.sh", "kill.sh"}) {
        EXPECT_TRUE(isExecutable(team.path + "/" + program)) << program;
    }
    for (const char* config :
         {"formation.conf", "pso.in", "walk.conf", "team.conf", "kicks.conf", "walkkick.conf"}) {
        EXPECT_EQ(readFile(team.path + "/" + config),
                  readFile(std::string(CONFIG_DIR) + "/" + config))
            << config;
    }
}

TEST(TeamFolderTest, StartsNinePlayersAndKillStopsExactlyThem) {
    TeamFolder team;
    ASSERT_TRUE(team.installed) << team.installLog;
    TeamServer server;
    // The same executable from the same folder, started by hand: same name, not in the pid file.
    loopback::Listener silent;
    ChildProcess decoy(team.agent, {"-port", std::to_string(silent.port())});
    ASSERT_TRUE(decoy.started());

    ScriptRun start;
    ASSERT_NO_FATAL_FAILURE(startTeam(team, server, start));
    const std::vector<pid_t> pids = readPids(team.pidFile);
    ASSERT_EQ(pids.size(), 9u);
    const std::string port = std::to_string(server.port());
    for (int number = 1; number <= 9; ++number) {
        const pid_t pid = pids[std::size_t(number - 1)];
        EXPECT_TRUE(runs(pid, team.agent)) << "player " << number;
        EXPECT_EQ(commandLine(pid),
                  (std::vector<std::string>{team.agent, "-host", "127.0.0.1", "-port", port,
                                            "-number", std::to_string(number), "-team", "Blue"}));
        EXPECT_TRUE(
            fs::is_regular_file(team.path + "/log/player" + std::to_string(number) + ".log"))
            << "player " << number;
    }

    // A second start while the team runs is refused and changes nothing.
    const std::string pidFileBefore = readFile(team.pidFile);
    const ScriptRun again = team.run("start.sh", {"127.0.0.1", port, "Blue"});
    EXPECT_TRUE(again.failed);
    EXPECT_NE(again.err.find("still running"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("./kill.sh"), std::string::npos) << again.err;
    EXPECT_EQ(readFile(team.pidFile), pidFileBefore);
    EXPECT_EQ(processesRunning(team.agent).size(), 10u);

    const ScriptRun stop = team.run("kill.sh", {});
    EXPECT_TRUE(stop.succeeded) << stop.out << stop.err;
    for (int number = 1; number <= 9; ++number) {
        const pid_t pid = pids[std::size_t(number - 1)];
        EXPECT_NE(stop.out.find("stopped player " + std::to_string(number) + " (process " +
                                std::to_string(pid) + ")"),
                  std::string::npos)
            << stop.out;
    }
    EXPECT_FALSE(fs::exists(team.pidFile));
    EXPECT_EQ(processesRunning(team.agent), std::vector<pid_t>{decoy.pid()})
        << "kill.sh must stop the nine players and nothing else";

    // Nothing left to stop is no failure.
    const ScriptRun twice = team.run("kill.sh", {});
    EXPECT_TRUE(twice.succeeded);
    EXPECT_NE(twice.out.find("no team.pid"), std::string::npos) << twice.out;
}

TEST(TeamFolderTest, StartsWithoutTheWalkFile) {
    // walk.conf is optional: without it the players walk with the gait of pso.in.
    TeamFolder team;
    ASSERT_TRUE(team.installed) << team.installLog;
    ASSERT_TRUE(fs::remove(team.path + "/walk.conf"));
    TeamServer server;
    ScriptRun start;
    ASSERT_NO_FATAL_FAILURE(startTeam(team, server, start));
    EXPECT_EQ(readPids(team.pidFile).size(), 9u);
    const ScriptRun stop = team.run("kill.sh", {});
    EXPECT_TRUE(stop.succeeded) << stop.out << stop.err;
    EXPECT_TRUE(processesRunning(team.agent).empty());
}

// The pid of a process that has ended and been reaped.
pid_t endedPid() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(TeamFolderTest, StalePidFileIsNeitherTrustedNorInTheWay) {
    TeamFolder team;
    ASSERT_TRUE(team.installed) << team.installLog;
    // A pid file whose players are gone: one id unused now, one reused by another program.
    ChildProcess other("/bin/sleep", {"120"});
    ASSERT_TRUE(other.started());
    const std::string stale =
        std::to_string(endedPid()) + "\n" + std::to_string(other.pid()) + "\nnot-a-pid\n";

    std::ofstream(team.pidFile) << stale;
    const ScriptRun stop = team.run("kill.sh", {});
    EXPECT_TRUE(stop.succeeded) << stop.err;
    EXPECT_NE(stop.out.find("player 1 (process"), std::string::npos) << stop.out;
    EXPECT_NE(stop.out.find("now runs another program; left alone"), std::string::npos) << stop.out;
    EXPECT_NE(stop.out.find("line 3 of team.pid is not a process id"), std::string::npos)
        << stop.out;
    EXPECT_FALSE(fs::exists(team.pidFile));
    EXPECT_FALSE(other.wait(100)) << "kill.sh stopped a program that is not a player";

    std::ofstream(team.pidFile) << stale;
    TeamServer server;
    ScriptRun start;
    ASSERT_NO_FATAL_FAILURE(startTeam(team, server, start));
    EXPECT_NE(start.out.find("removing the stale team.pid"), std::string::npos) << start.out;
    EXPECT_EQ(readPids(team.pidFile).size(), 9u);
    const ScriptRun stopAgain = team.run("kill.sh", {});
    EXPECT_TRUE(stopAgain.succeeded) << stopAgain.out << stopAgain.err;
    EXPECT_TRUE(processesRunning(team.agent).empty());
}

TEST(TeamFolderTest, KillEndsAPlayerThatIgnoresTerm) {
    TeamFolder team;
    ASSERT_TRUE(team.installed) << team.installLog;
    loopback::Listener silent;
    // An ignored signal stays ignored across exec, so this player outlives SIGTERM.
    ChildProcess stubborn("/bin/sh", {"-c", "trap '' TERM; exec \"$0\" -port \"$1\"", team.agent,
                                      std::to_string(silent.port())});
    ASSERT_TRUE(stubborn.started());
    ASSERT_TRUE(silent.pending(kWaitMs)) << "the player did not connect";
    ASSERT_TRUE(runs(stubborn.pid(), team.agent));
    std::ofstream(team.pidFile) << stubborn.pid() << "\n";

    const ScriptRun stop = team.run("kill.sh", {});
    EXPECT_TRUE(stop.succeeded) << stop.err;
    EXPECT_NE(stop.out.find("ignored SIGTERM for 5 s; sending SIGKILL"), std::string::npos)
        << stop.out;
    EXPECT_NE(stop.out.find("stopped player 1 (process " + std::to_string(stubborn.pid())),
              std::string::npos)
        << stop.out;
    EXPECT_TRUE(processesRunning(team.agent).empty());
    EXPECT_FALSE(fs::exists(team.pidFile));
}

// start.sh refuses before starting anything, or notices a player that ends at once and stops
// the rest; either way it fails, says why, and leaves no player and no pid file behind.
struct BadStart {
    std::string name;
    std::function<std::vector<std::string>(const TeamFolder&)> args;  // after any preparation
    std::string message;
    bool startsPlayers;  // whether it fails only once a player has tried
};

TEST(TeamFolderTest, BadInputFailsClearlyWithNothingLeftRunning) {
    loopback::Listener closedPort(false);
    ASSERT_TRUE(closedPort.valid());
    TeamServer notASimulator(TeamServer::Mode::Close);
    TeamServer server;
    const std::string port = std::to_string(server.port());
    const auto without = [port](const char* file) {
        return [port, file](const TeamFolder& team) {
            fs::remove(team.path + "/" + file);
            return std::vector<std::string>{"127.0.0.1", port};
        };
    };
    const auto plain = [](std::vector<std::string> args) {
        return [args](const TeamFolder&) { return args; };
    };
    int walkLine = 0;
    const auto faultyWalkFile = [port, &walkLine](const TeamFolder& team) {
        const std::string path = team.path + "/walk.conf";
        const std::string text = walkFileWith(path, "max_forward", "max_forward quick", walkLine);
        std::ofstream(path) << text;
        return std::vector<std::string>{"127.0.0.1", port};
    };
    int kickLine = 0;
    const auto faultyKickFile = [port, &kickLine](const TeamFolder& team) {
        const std::string path = team.path + "/kicks.conf";
        const std::string text =
            walkFileWith(path, "long.swing.kick_knee", "long.swing.kick_knee -200", kickLine);
        std::ofstream(path) << text;
        return std::vector<std::string>{"127.0.0.1", port};
    };
    const std::vector<BadStart> cases = {
        {"no host", plain({}), "usage: ./start.sh HOST [PORT] [TEAM]", false},
        {"too many arguments", plain({"127.0.0.1", port, "Blue", "x"}), "usage:", false},
        {"port not a number", plain({"127.0.0.1", "31x0"}), "port '31x0' is not a number", false},
        {"port out of range", plain({"127.0.0.1", "65536"}), "port '65536' is not a number", false},
        {"no executable", without("Moravelkin"), "no executable Moravelkin in", false},
        {"no formation file", without("formation.conf"), "formation.conf is missing", false},
        {"no gait file", without("pso.in"), "pso.in is missing", false},
        {"unresolvable host", plain({"no-such-host.invalid", port}),
         "cannot resolve host 'no-such-host.invalid'", false},
        {"closed port", plain({"127.0.0.1", std::to_string(closedPort.port())}),
         "Connection failed with: 'Connection refused'", true},
        {"port of a service that hangs up",
         plain({"127.0.0.1", std::to_string(notASimulator.port())}), "ended right away (status 0)",
         true},
        {"team name the player refuses", plain({"127.0.0.1", port, "Bad(name"}),
         "Invalid team name \"Bad(name\"", true},
        {"faulty walk file", faultyWalkFile, "walk.conf:", true},
        {"faulty kicks file", faultyKickFile, "kicks.conf:", true},
    };
    for (const BadStart& bad : cases) {
        SCOPED_TRACE(bad.name);
        TeamFolder team;
        ASSERT_TRUE(team.installed) << team.installLog;
        const ScriptRun start = team.run("start.sh", bad.args(team));
        EXPECT_TRUE(start.failed);
        EXPECT_NE(start.err.find(bad.message), std::string::npos) << start.err;
        if (bad.name == "faulty walk file") {
            ASSERT_GT(walkLine, 0) << "the installed walk.conf sets no max_forward";
            EXPECT_NE(start.err.find("walk.conf:" + std::to_string(walkLine) + ": max_forward"),
                      std::string::npos)
                << start.err;
        }
        if (bad.name == "faulty kicks file") {
            ASSERT_GT(kickLine, 0) << "the installed kicks.conf sets no long.swing.kick_knee";
            EXPECT_NE(start.err.find("kicks.conf:" + std::to_string(kickLine) +
                                     ": long.swing.kick_knee: -200 is outside"),
                      std::string::npos)
                << start.err;
        }
        EXPECT_FALSE(fs::exists(team.pidFile));
        EXPECT_TRUE(processesRunning(team.agent).empty());
        EXPECT_EQ(fs::exists(team.path + "/log"), bad.startsPlayers);
    }
    EXPECT_TRUE(server.registrations().empty()) << "a refused start registered a player";
}

}  // namespace
