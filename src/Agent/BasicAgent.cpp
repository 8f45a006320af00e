/*
 * Sends the server the creation and registration messages, advances the world model and the body
 * once per received message, and sends the body's effector message.
 */
#include "Agent/BasicAgent.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "Connection/Connection.h"
#include "WorldModel/WorldModel.h"

BasicAgent::BasicAgent(WorldModel* WorldM, Connection* connect) : Body(WorldM, connect) {}

bool BasicAgent::sendRSG() {
    // Asks the server to build the robot from its NAO humanoid description.
    std::ostringstream scene;
    scene << "(scene rsg/agent/nao/nao.rsg)";
    return mConnection->send(scene.str());
}

bool BasicAgent::initial() {
    std::ostringstream registration;
    registration << "(init (unum " << number << " ) (teamname " << TeamName << "))";
    return mConnection->send(registration.str());
}

void BasicAgent::Update() {
    ++cycles;
    // The world model must parse the message first, because setBody copies the joint angles it
    // perceived.
    wm->update(str, number);
    setBody();
}

bool BasicAgent::send() { return mConnection->send(getCommand()); }

bool BasicAgent::syncFromEnvironment() {
    const char* value = std::getenv(kSyncEnvironmentVariable);
    // Any non-empty value other than "0" turns synchronous mode on.
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}
