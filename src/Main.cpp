// Start-up of one player: read the options, connect to the simulator, ask it for the robot, then
// run the agent cycle until the server closes the connection.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Agent/KickSkills.h"
#include "Agent/Player.h"
#include "Agent/WalkKickSkill.h"
#include "Behaviour/TeamPlay.h"
#include "Connection/Connection.h"
#include "Connection/Exception.h"
#include "Motion/WalkEngine.h"
#include "Options.h"
#include "PlayerConfig.h"
#include "WorldModel/WorldModel.h"

// The one connection to the simulator and the one world model; both live until the process ends.
Connection* connection = nullptr;
WorldModel* WorldM = nullptr;

int main(int argc, char** argv) {
    if (isCheckConfig(argc, argv))
        return checkConfig(std::vector<std::string>(argv + 2, argv + argc), std::cerr);
    ConfigureArguments(argc, argv);
    const std::string problem = checkOptions();
    if (!problem.empty()) {
        std::cerr << problem << std::endl;
        return EXIT_FAILURE;
    }
    // Every config file is read before connecting, and a faulty one stops the player here with
    // one line naming the file, the line and the setting. Without walk.conf it walks with the
    // older gait, without team.conf each player keeps its area, without kicks.conf it keeps the
    // older kick, without formation.conf it stands in the built-in formation.
    PlayerConfig config;
    const std::vector<std::string> faults = readPlayerConfig("", config);
    if (!faults.empty()) {
        for (const std::string& fault : faults) std::cerr << fault << std::endl;
        return EXIT_FAILURE;
    }
    std::unique_ptr<WalkEngine> walkEngine;
    if (config.walkFile == WalkFile::Read) walkEngine.reset(new WalkEngine(config.walk));
    std::unique_ptr<KickSkills> kickSkills;
    if (config.kickFile == KickFile::Read) kickSkills.reset(new KickSkills(config.kicks));
    // The kick from the walk needs the walk engine and the ball play of kicks.conf, and is played
    // only when walkkick.conf says so.
    std::unique_ptr<WalkKickSkill> walkKickSkill;
    if (walkEngine && kickSkills && config.walkKickFile == WalkKickFile::Read &&
        config.walkKick.in_play == 1) {
        walkEngine->kick().setParameters(config.walkKick);
        walkKickSkill.reset(new WalkKickSkill(config.walkKick));
    }
    // A write to a connection the server has closed must fail, not kill the process, so that the
    // cycle can notice the closed connection and end normally.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        connection = new Connection(strHost, iPort);
    } catch (const OpenErr& e) {
        std::cerr << "Failed to open socket with '" << e.what() << "'" << std::endl;
        return EXIT_FAILURE;
    }
    if (!connection->init()) {
        return EXIT_FAILURE;  // init has said why on standard error
    }
    WorldM = new WorldModel();

    Player player(WorldM, connection);
    // Set only after construction: nothing built by the constructors may depend on them.
    player.number = iNumber;
    player.TeamName = strTeamName;
    // Opt-ins from the environment, so that the command line stays as the usage describes.
    player.syncMode = BasicAgent::syncFromEnvironment();
    player.walkEngine = walkEngine.get();
    WorldM->teamName = strTeamName;
    WorldM->ownNumber = iNumber;
    std::unique_ptr<TeamPlay> teamPlay;
    if (config.teamFile == TeamFile::Read) teamPlay.reset(new TeamPlay(config.team));
    player.teamPlay = teamPlay.get();
    player.kickSkills = kickSkills.get();
    player.walkKickSkill = walkKickSkill.get();
    std::unique_ptr<BeliefLog> beliefLog(BeliefLog::fromEnvironment());
    player.beliefLog = beliefLog.get();
    if (!player.sendRSG()) {
        std::cerr << "Failed to send the scene command" << std::endl;
        return EXIT_FAILURE;
    }
    player.run();  // returns only once the server has closed the connection
    return EXIT_SUCCESS;
}
