# Nine-a-side settings for the soccer simulator (rcssserver3d 0.7.x), used as its main script:
#
#   rcssserver3d --script-path /path/to/config/server/nine_a_side.rb
#
# It sets what differs from a stock server, then runs the server's own main script. The field is
# the one the agent's landmark table describes: 21 x 14 m with goals 2.1 m wide. A team is nine
# robots of the NAO type, which the stock limits on robot types do not allow.
#
# Settings read from the environment:
#   MORAVELKIN_BEAM_NOISE  "off" or "0": beams land exactly where asked (for measurements);
#                          anything else, or unset: the server's usual random beam error.
#   MORAVELKIN_SYNC        set, not empty and not "0": synchronous mode; the server steps as
#                          soon as every agent has answered with "(syn)", not in real time. The
#                          agents must be started with the same variable.
#   MORAVELKIN_MONITOR_STEP  seconds between two frames on the monitor port (default 0.04).
#   MORAVELKIN_HALF_TIME   game seconds of one half (default: the server's 300); shorter halves
#                          make a quick two-half match for checks.

$nineASideSoccer = {
  'FieldLength' => 21.0,
  'FieldWidth' => 14.0,
  'GoalWidth' => 2.1,
  'MaxRobotTypeCount' => 11,
  'MinRobotTypesCount' => 1,
  'MaxSumTwoRobotTypes' => 11,
}

halfTime = ENV['MORAVELKIN_HALF_TIME'].to_s
$nineASideSoccer['RuleHalfTime'] = halfTime.to_f if halfTime.to_f > 0

beamNoise = ENV['MORAVELKIN_BEAM_NOISE'].to_s.downcase
if beamNoise == 'off' || beamNoise == '0'
  $nineASideSoccer['BeamNoiseXY'] = 0.0
  $nineASideSoccer['BeamNoiseAngle'] = 0.0
end

# The multi-threaded modes hang with Ruby 3.1 when several agents connect at once.
$serverMultiThreadedMode = false
$threadedAgentControl = false

sync = ENV['MORAVELKIN_SYNC'].to_s
$agentSyncMode = !(sync.empty? || sync == '0')
# The stock main script also sets up a real-time timer, which would hold every step to the wall
# clock even in synchronous mode; without one the server steps as soon as the agents have answered.
if $agentSyncMode
  def sparkSetupTimer(*)
  end
end

monitorStep = ENV['MORAVELKIN_MONITOR_STEP'].to_s
$monitorStep = monitorStep.to_f if monitorStep.to_f > 0

# The soccer script declares its settings through createVariable; the values above take the
# place of its defaults as they are declared, before the field is built from them.
alias stockCreateVariable createVariable
def createVariable(namespace, variable, value = nil)
  if value != nil && namespace == 'Soccer' && $nineASideSoccer.key?(variable)
    value = $nineASideSoccer[variable]
  end
  stockCreateVariable(namespace, variable, value)
end

run 'rcssserver3d.rb'
