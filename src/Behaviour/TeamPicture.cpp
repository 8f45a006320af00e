#include "Behaviour/TeamPicture.h"

#include <cmath>
#include <string_view>

namespace {
// Positions a teammate claims beyond the field by more than this are not believed.
constexpr float kBelievableX = 11.5f;
constexpr float kBelievableY = 8.0f;
// The own sighting of the ball is preferred unless a teammate's is this much fresher.
constexpr float kOwnBallPreference = 0.5f;

bool believable(float x, float y) {
    return std::fabs(x) <= kBelievableX && std::fabs(y) <= kBelievableY;
}
}  // namespace

void TeamPicture::update(const TeamView& view, int myNumber, bool down, Role myRole) {
    if (myNumber < 1 || myNumber > kTeamSize) return;
    me_ = myNumber;
    now_ = view.now;
    if (speakingAt_ >= 0 && speakingAt_ < now_) {
        said_ = speaking_;
        saidAt_ = speakingAt_;
        speakingAt_ = -1;
    }
    teamName_ = view.teamName;
    const float timeout = static_cast<float>(settings_.teammate_timeout);

    // Forget the ball picture's teammate part when it is too old; the own sighting comes next.
    const float ownAge = view.ballAge;
    ownBallKnown_ = ownAge >= 0 && ownAge <= settings_.ball_timeout;
    ownBallX_ = view.ballX;
    ownBallY_ = view.ballY;
    ownBallAge_ = ownAge;
    if (ownBallKnown_ &&
        (ballAt_ < 0 || now_ - ownAge >= ballAt_ - kOwnBallPreference || !ballFromMate_)) {
        ballX_ = ownBallX_;
        ballY_ = ownBallY_;
        ballAt_ = now_ - ownAge;
        ballFromMate_ = false;
    }

    for (int k = 0; k < view.heardCount && k < kMaxHeard; ++k)
        hear(view.heard[k].text, view.heard[k].length, view.heard[k].at);

    for (int k = 0; k < kTeamSize; ++k) {
        Mate& mate = mates_[k];
        const RobotSighting& seen = view.teammates[k];
        if (k + 1 != me_ && seen.known && seen.seenAt == now_) {
            mate.known = true;
            mate.x = seen.x;
            mate.y = seen.y;
            mate.fallen = seen.fallen;
            mate.fallenAt = now_;
            mate.at = now_;
        }
        if (mate.known && now_ - mate.at > timeout) mate = Mate();
    }
    Mate& self = mates_[me_ - 1];
    self.known = true;
    self.x = view.x;
    self.y = view.y;
    self.heading = view.heading;
    self.fallen = down;
    self.role = myRole;
    self.at = self.fallenAt = self.roleAt = now_;
    self.ballKnown = ownBallKnown_;
    self.ballX = ownBallX_;
    self.ballY = ownBallY_;

    opponentCount_ = 0;
    for (int k = 0; k < kTeamSize; ++k) {
        const RobotSighting& seen = view.opponents[k];
        if (seen.known && now_ - seen.seenAt <= timeout)
            opponents_[opponentCount_++] = Obstacle{seen.x, seen.y};
    }
}

bool TeamPicture::hear(const char* text, int length, float heardAt) {
    TeamReport said;
    if (text == nullptr || length < 0 ||
        !decodeTeamMessage(std::string_view(text, length), teamName_, said))
        return false;
    // A message in the own name is an echo or an impostor; a place off the field a fault.
    if (said.number == me_ || !believable(said.x, said.y)) return false;
    Mate& mate = mates_[said.number - 1];
    // What was seen this cycle is fresher than what was said about the same moment.
    if (mate.at < heardAt || !mate.known) {
        mate.x = said.x;
        mate.y = said.y;
    }
    mate.known = true;
    mate.heading = said.heading;
    mate.fallen = said.fallen;
    mate.role = said.role;
    mate.at = mate.fallenAt = mate.roleAt = heardAt;
    mate.saidX = said.x;
    mate.saidY = said.y;
    mate.saidFallen = said.fallen;
    mate.ballKnown = said.ballKnown && believable(said.ballX, said.ballY);
    mate.ballX = said.ballX;
    mate.ballY = said.ballY;
    if (mate.ballKnown) {
        const float seenAt = heardAt - said.ballAge;
        const bool fresher = ballAt_ < 0 || (ballFromMate_ ? seenAt > ballAt_
                                                           : seenAt > ballAt_ + kOwnBallPreference);
        if (fresher) {
            ballX_ = said.ballX;
            ballY_ = said.ballY;
            ballAt_ = seenAt;
            ballFromMate_ = true;
        }
    }
    return true;
}

void TeamPicture::fill(RoleInput& input) const {
    for (int k = 0; k < kTeamSize; ++k) {
        const Mate& mate = mates_[k];
        RoleCandidate& candidate = input.players[k];
        candidate.known = mate.known;
        candidate.x = mate.x;
        candidate.y = mate.y;
        candidate.heading = mate.heading;
        candidate.fallen = mate.fallen && fresh(mate.fallenAt);
        const bool heard = fresh(mate.roleAt);
        candidate.reported = heard ? mate.role : Role::None;
        candidate.heard = heard;
        if (heard && k + 1 != me_) {
            // Its own word over what this player sees of it: seen standing while it still gets
            // up, it would be left the ball it leaves to the others.
            candidate.x = mate.saidX;
            candidate.y = mate.saidY;
            candidate.fallen = mate.saidFallen;
        }
        candidate.ballKnown = mate.ballKnown && heard;
        candidate.ballX = mate.ballX;
        candidate.ballY = mate.ballY;
    }
    if (me_ >= 1 && me_ <= kTeamSize && fresh(saidAt_)) {
        RoleCandidate& self = input.players[me_ - 1];
        self.x = said_.x;
        self.y = said_.y;
        self.heading = said_.heading;
        // Down, too, from the teammates' view: until they have heard it, they leave the ball
        // to this player, which must not leave it to them meanwhile.
        self.fallen = said_.fallen;
        self.ballKnown = said_.ballKnown;
        self.ballX = said_.ballX;
        self.ballY = said_.ballY;
    }
    // A ball lost for longer than the timeout is still the best guess where to look: the
    // player nearest its last place goes there, the others support around it.
    input.ballKnown = ballAt_ >= 0;
    input.ballX = ballX_;
    input.ballY = ballY_;
}

bool TeamPicture::fresh(float at) const { return at >= 0 && now_ - at <= kClaimTimeout; }

int TeamPicture::obstacles(Obstacle* out, int max) const {
    int count = 0;
    for (int k = 0; k < kTeamSize && count < max; ++k) {
        if (k + 1 == me_ || !mates_[k].known) continue;
        out[count++] = Obstacle{mates_[k].x, mates_[k].y};
    }
    for (int k = 0; k < opponentCount_ && count < max; ++k) out[count++] = opponents_[k];
    return count;
}

void TeamPicture::spoke(const TeamReport& said) {
    speaking_ = said;
    speakingAt_ = now_;
}

TeamReport TeamPicture::report() const {
    TeamReport report;
    const Mate& self = mates_[me_ - 1];
    report.number = me_;
    report.x = self.x;
    report.y = self.y;
    report.heading = self.heading;
    report.fallen = self.fallen;
    report.role = self.role;
    report.ballKnown = ownBallKnown_;
    report.ballX = ownBallX_;
    report.ballY = ownBallY_;
    report.ballAge = ownBallAge_;
    return report;
}
