// Start-up of one player: read the options, connect to the simulator, ask it for the robot.
#include <cstdlib>
#include <iostream>
#include <string>

#include "Connection/Connection.h"
#include "Connection/Exception.h"
#include "Options.h"

// The one connection to the simulator; it lives until the process ends.
Connection* connection = nullptr;

int main(int argc, char** argv) {
    ConfigureArguments(argc, argv);
    const std::string problem = checkOptions();
    if (!problem.empty()) {
        std::cerr << problem << std::endl;
        return EXIT_FAILURE;
    }
    try {
        connection = new Connection(strHost, iPort);
    } catch (const OpenErr& e) {
        std::cerr << "Failed to open socket with '" << e.what() << "'" << std::endl;
        return EXIT_FAILURE;
    }
    if (!connection->init()) {
        return EXIT_FAILURE;  // init has said why on standard error
    }
    if (!connection->send("(scene rsg/agent/nao/nao.rsg)")) {
        std::cerr << "Failed to send the scene command" << std::endl;
        return EXIT_FAILURE;
    }
    // Until the agent cycle is in place, read the server's messages until it closes the link.
    std::string message;
    while (connection->receive(message)) {
    }
    return EXIT_SUCCESS;
}
