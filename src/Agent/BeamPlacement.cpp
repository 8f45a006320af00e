#include "Agent/BasicAgent.h"

void BasicAgent::beamplace() {
    // Arms the beam: the effector message repeats it in the following cycles.
    beam = true;
    count = 0;
    // Read anew every time, so an edited file takes effect at the next kick-off. A file that
    // cannot be read completely leaves the previous (or built-in) formation in place.
    formfile = "formation.conf";
    formation.open(formfile);
    formation.getFile(1);
    Vector<float, 3> place = formation.getPosition(number);
    Beam_Pos.set(0, place.get(0));
    Beam_Pos.set(1, place.get(1));
    Beam_Pos.set(2, place.get(2));
}
