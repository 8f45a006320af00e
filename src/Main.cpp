// Start-up of one player: read the options, connect to the simulator, ask it for the robot, then
// run the agent cycle until the server closes the connection.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "Agent/Player.h"
#include "Behaviour/TeamPlay.h"
#include "Connection/Connection.h"
#include "Connection/Exception.h"
#include "Kicks/KickSkills.h"
#include "Motion/WalkEngine.h"
#include "Options.h"
#include "WorldModel/WorldModel.h"

// The one connection to the simulator and the one world model; both live until the process ends.
Connection* connection = nullptr;
WorldModel* WorldM = nullptr;

int main(int argc, char** argv) {
    ConfigureArguments(argc, argv);
    const std::string problem = checkOptions();
    if (!problem.empty()) {
        std::cerr << problem << std::endl;
        return EXIT_FAILURE;
    }
    // The walk engine's settings, read once, before connecting: a faulty file stops the player
    // here; without one it walks with the older gait.
    WalkParameters walkParameters;
    std::string walkProblem;
    const WalkFile walkFile = loadWalkFile("walk.conf", walkParameters, walkProblem);
    if (walkFile == WalkFile::Faulty) {
        std::cerr << walkProblem << std::endl;
        return EXIT_FAILURE;
    }
    // The team play's settings, read the same way: without team.conf each player keeps its area.
    TeamSettings teamSettings;
    std::string teamProblem;
    const TeamFile teamFile = loadTeamFile("team.conf", teamSettings, teamProblem);
    if (teamFile == TeamFile::Faulty) {
        std::cerr << teamProblem << std::endl;
        return EXIT_FAILURE;
    }
    std::unique_ptr<WalkEngine> walkEngine;
    if (walkFile == WalkFile::Read) walkEngine.reset(new WalkEngine(walkParameters));
    // The kicks' postures, read the same way: without kicks.conf the player keeps the older kick.
    KickParameters kickParameters;
    std::string kickProblem;
    const KickFile kickFile = loadKickFile("kicks.conf", kickParameters, kickProblem);
    if (kickFile == KickFile::Faulty) {
        std::cerr << kickProblem << std::endl;
        return EXIT_FAILURE;
    }
    std::unique_ptr<KickSkills> kickSkills;
    if (kickFile == KickFile::Read) kickSkills.reset(new KickSkills(kickParameters));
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
    if (teamFile == TeamFile::Read) teamPlay.reset(new TeamPlay(teamSettings));
    player.teamPlay = teamPlay.get();
    player.kickSkills = kickSkills.get();
    std::unique_ptr<BeliefLog> beliefLog(BeliefLog::fromEnvironment());
    player.beliefLog = beliefLog.get();
    if (!player.sendRSG()) {
        std::cerr << "Failed to send the scene command" << std::endl;
        return EXIT_FAILURE;
    }
    player.run();  // returns only once the server has closed the connection
    return EXIT_SUCCESS;
}
