#pragma once
// The stand-in's quests: "/quests/available" offers four wheel items (a 10 % discount, one free
// day, nothing, a 20 % discount); each roll of "/quests/<user id>/roll" answers the next prize of
// a fixed round (one free day, the 10 % discount, a rejected roll, the 20 % discount), so every
// kind of prize popup can be seen; every claim "/quests/claim/<user id>/<word>" is taken.

#include "fake_backend.h"

class StandinQuests {
public:
    void install(FakeBackend& backend);
    int rolls() const { return rolls_; }

private:
    FakeAnswer roll();

    int rolls_ = 0;
};
