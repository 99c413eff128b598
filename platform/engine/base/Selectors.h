// Member-function callbacks on engine objects: a target and one of these.
#pragma once

namespace engine {

class Object;
class Node;

using SEL_SCHEDULE = void (Object::*)(float);
using SEL_CallFunc = void (Object::*)();
using SEL_CallFuncN = void (Object::*)(Node*);
using SEL_CallFuncO = void (Object::*)(Object*);
using SEL_MenuHandler = void (Object::*)(Object*);

}  // namespace engine

// Takes a qualified name such as Class::method. The cast picks the overload with the matching
// signature and turns a member of a class derived from Object into one of Object; the target it is
// called on must still be of that derived class.
#define ENGINE_SCHEDULE_SELECTOR(m) static_cast<::engine::SEL_SCHEDULE>(&m)
#define ENGINE_CALLFUNC_SELECTOR(m) static_cast<::engine::SEL_CallFunc>(&m)
#define ENGINE_CALLFUNCN_SELECTOR(m) static_cast<::engine::SEL_CallFuncN>(&m)
#define ENGINE_CALLFUNCO_SELECTOR(m) static_cast<::engine::SEL_CallFuncO>(&m)
#define ENGINE_MENU_SELECTOR(m) static_cast<::engine::SEL_MenuHandler>(&m)
