#ifndef TESTS_SUPPORT_USAGETEXT_H
#define TESTS_SUPPORT_USAGETEXT_H

#include <string>

// The agent's usage text as it must appear, byte for byte.
const std::string kUsage =
    "usage: Moravelkin [-param_name param_value]     \n"
    "                                                    \n"
    "  -host       : Specify the server host to  connect \n"
    "  -port       : Specify the server port to  connect \n"
    "  -number     : Specify the agents number  in  game \n"
    "  -team       : Specify the  team  name   of  agent \n"
    "  -agentconf  : Specify the  agent   configurations \n"
    "  -formations : Specify the formation configuration \n"
    "\n";

#endif  // TESTS_SUPPORT_USAGETEXT_H
