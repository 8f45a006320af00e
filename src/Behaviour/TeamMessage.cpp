/*
 * Packs a TeamReport into twelve letters of a 64-letter alphabet and reads it back. Fields go
 * lowest first into a 51-bit payload; the other 21 of the 72 bits hold a check sum of the payload
 * and team name, so altered text and messages under another name fail to decode. Positions are
 * sent as 0.1 m steps up from the negative bound, heading in 64 steps, and ball age in 0.2 s steps
 * with 31 meaning unknown.
 */
#include "Behaviour/TeamMessage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+-";
constexpr int kBitsPerLetter = 6;
constexpr int kPayloadBits = 51;
// 12 letters of 6 bits make 72 bits; less the 51 payload bits leaves 21 check bits.
constexpr int kCheckBits = kTeamMessageLength * kBitsPerLetter - kPayloadBits;
// One above the largest age sent, 6 / 0.2 = 30, and still within 5 bits.
constexpr unsigned kUnknownBallAge = 31;
constexpr float kAgeStep = 0.2f;

// The inverse of kAlphabet; -1 for any other character makes decoding fail.
int letterValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
    if (c >= 'a' && c <= 'z') return 36 + (c - 'a');
    if (c == '+') return 62;
    if (c == '-') return 63;
    return -1;
}

// A value to `step` within [-bound, bound] as an unsigned field; NaN counts as 0.
std::uint64_t quantise(float value, float bound, float step) {
    // Infinities become the bound of their sign.
    if (!std::isfinite(value)) value = std::isnan(value) ? 0 : std::copysign(bound, value);
    const float clamped = std::clamp(value, -bound, bound);
    // Example: x = -3.27 with bound 12 gives (8.73) / 0.1 = 87.3, rounded to 87, read back as 87 *
    // 0.1 - 12 = -3.3. The x range fills 0 to 240 and y 0 to 180, both within 8 bits.
    return static_cast<std::uint64_t>(std::lround((clamped + bound) / step));
}

float unquantise(std::uint64_t field, float bound, float step) { return field * step - bound; }

// FNV-1a over the payload's bytes and the team name, folded to the check's width.
std::uint32_t checkSum(std::uint64_t payload, std::string_view teamName) {
    std::uint32_t hash = 2166136261u;
    const auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (int k = 0; k < 8; ++k) mix(static_cast<unsigned char>(payload >> (8 * k)));
    for (char c : teamName) mix(static_cast<unsigned char>(c));
    // Folds the hash's high bits onto its low 21 before masking them off.
    return (hash ^ (hash >> kCheckBits)) & ((1u << kCheckBits) - 1);
}

// Appends `bits` bits of `value` to the payload, lowest field first.
class FieldWriter {
  public:
    void put(std::uint64_t value, int bits) {
        // The mask stops a wider value spilling into the next field.
        payload_ |= (value & ((std::uint64_t(1) << bits) - 1)) << used_;
        used_ += bits;
    }
    std::uint64_t payload() const { return payload_; }

  private:
    std::uint64_t payload_ = 0;
    int used_ = 0;
};

class FieldReader {
  public:
    explicit FieldReader(std::uint64_t payload) : payload_(payload) {}
    std::uint64_t take(int bits) {
        // The widths must be taken in the order they were put.
        const std::uint64_t value = (payload_ >> used_) & ((std::uint64_t(1) << bits) - 1);
        used_ += bits;
        return value;
    }

  private:
    std::uint64_t payload_;
    int used_ = 0;
};

}  // namespace

void encodeTeamMessage(const TeamReport& report, std::string_view teamName, char* out) {
    FieldWriter fields;
    // Stored as number - 1, so 1 to 9 become 0 to 8 in 4 bits.
    const int number = report.number >= 1 && report.number <= 9 ? report.number : 9;
    fields.put(number - 1, 4);
    fields.put(quantise(report.x, kMessageMaxX, 0.1f), 8);
    fields.put(quantise(report.y, kMessageMaxY, 0.1f), 8);
    const float heading = std::isfinite(report.heading) ? report.heading : 0;
    // Example: 90 degrees gives 270 / 360 * 64 = 48; 180 rounds to 64 and wraps to 0, which reads
    // as -180.
    fields.put(static_cast<std::uint64_t>(std::lround((heading + 180) / 360 * 64)) % 64, 6);
    fields.put(report.fallen ? 1 : 0, 1);
    fields.put(static_cast<int>(report.role), 3);
    fields.put(quantise(report.ballX, kMessageMaxX, 0.1f), 8);
    fields.put(quantise(report.ballY, kMessageMaxY, 0.1f), 8);
    unsigned age = kUnknownBallAge;
    // A NaN age fails both comparisons and is sent as unknown; 6.0 s becomes 30.
    if (report.ballKnown && report.ballAge >= 0 && report.ballAge <= kMessageMaxBallAge)
        age = static_cast<unsigned>(std::lround(report.ballAge / kAgeStep));
    fields.put(age, 5);

    const std::uint64_t payload = fields.payload();
    const std::uint64_t check = checkSum(payload, teamName);
    for (std::size_t k = 0; k < kTeamMessageLength; ++k) {
        const int bit = static_cast<int>(k) * kBitsPerLetter;
        unsigned letter;
        // Letters 0 to 7 hold payload bits 0 to 47; letter 8 holds payload bits 48 to 50 and check
        // bits 0 to 2; letters 9 to 11 hold check bits 3 to 20.
        if (bit + kBitsPerLetter <= kPayloadBits) {
            letter = (payload >> bit) & 63;
        } else if (bit >= kPayloadBits) {
            letter = (check >> (bit - kPayloadBits)) & 63;
        } else {  // the letter that holds the payload's last bits and the check's first
            const int low = kPayloadBits - bit;
            letter = ((payload >> bit) | (check << low)) & 63;
        }
        out[k] = kAlphabet[letter];
    }
    out[kTeamMessageLength] = '\0';
}

bool decodeTeamMessage(std::string_view text, std::string_view teamName, TeamReport& report) {
    if (text.size() != kTeamMessageLength) return false;
    std::uint64_t payload = 0;
    std::uint64_t check = 0;
    for (std::size_t k = 0; k < kTeamMessageLength; ++k) {
        const int value = letterValue(text[k]);
        if (value < 0) return false;
        const int bit = static_cast<int>(k) * kBitsPerLetter;
        // Spreads each letter's bits back over payload and check in the layout of the encoder.
        for (int b = 0; b < kBitsPerLetter; ++b) {
            if (((value >> b) & 1) == 0) continue;
            const int at = bit + b;
            if (at < kPayloadBits)
                payload |= std::uint64_t(1) << at;
            else
                check |= std::uint64_t(1) << (at - kPayloadBits);
        }
    }
    // A mismatch returns before any field is read, so `report` keeps its old value.
    if (check != checkSum(payload, teamName)) return false;

    FieldReader fields(payload);
    TeamReport read;
    read.number = static_cast<int>(fields.take(4)) + 1;
    read.x = unquantise(fields.take(8), kMessageMaxX, 0.1f);
    read.y = unquantise(fields.take(8), kMessageMaxY, 0.1f);
    read.heading = fields.take(6) * 360.0f / 64 - 180;
    read.fallen = fields.take(1) == 1;
    const std::uint64_t role = fields.take(3);
    read.ballX = unquantise(fields.take(8), kMessageMaxX, 0.1f);
    read.ballY = unquantise(fields.take(8), kMessageMaxY, 0.1f);
    const std::uint64_t age = fields.take(5);
    // Four bits can hold numbers up to 16 and three bits roles up to 7, so both are checked.
    if (read.number > 9 || role >= static_cast<std::uint64_t>(kRoleCount)) return false;
    // Positions beyond the bounds cannot come from a teammate on this field.
    if (std::fabs(read.x) > kMessageMaxX || std::fabs(read.y) > kMessageMaxY) return false;
    // Eight bits reach 255 * 0.1 - 12 = 13.5 in x and 16.5 in y, past the bounds the encoder
    // clamps to.
    if (std::fabs(read.ballX) > kMessageMaxX || std::fabs(read.ballY) > kMessageMaxY) return false;
    read.role = static_cast<Role>(role);
    read.ballKnown = age != kUnknownBallAge;
    // An unknown ball reads as age 0.
    read.ballAge = read.ballKnown ? age * kAgeStep : 0;
    report = read;
    return true;
}
