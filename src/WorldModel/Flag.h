#ifndef WORLDMODEL_FLAG_H
#define WORLDMODEL_FLAG_H

#include "WorldModel/StaticObject.h"

// A corner flag or goal post; mView tells whether it was seen in the latest message.
class Flag : public StaticObject {
  public:
    Flag();

    void setView(bool a);
    bool getView() const;

    bool mView;
};

#endif
