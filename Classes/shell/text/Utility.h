// Free helpers that every game file uses: texts, numbers, colours, date
// texts, traces and logs, JSON snapshots in documents, and small file and
// animation helpers. Main thread only (the traces keep process-wide state).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Geometry.h"
#include "shell/text/GameDefine.h"

namespace Json {
class Value;
}
namespace engine {
class Object;
class Node;
class Touch;
class TouchDelegate;
class EditBox;
class Scale9Sprite;
class FiniteTimeAction;
class ActionInterval;
}  // namespace engine
namespace qk {
class qkShaderSprite;
class qkTextLabel;
class qkClippingNode;
}  // namespace qk

// ---- texts ----
// A new text with every occurrence of from (left to right, no overlap)
// replaced by to. A null or empty to removes them; a null text counts as
// empty; a null or empty from gives the text unchanged.
std::string ReplaceString(const char* text, const char* from, const char* to);
// The same in place.
void ReplaceStdString(std::string& text, const char* from, const char* to);
// The game's texts are UTF-8 throughout: the text unchanged (null: empty).
std::string UTF8ToAnsi(const char* text);
// Removes leading and trailing tab, line feed, carriage return and space.
void MyTrim(std::string& text);
// Removes leading and trailing blanks (space only) of a buffer in place.
void MyTrim(char* text);
// The pieces between separators, empty pieces skipped; null text: none.
std::vector<std::string> StringSplit(const char* text, const char* separator);
// The pieces that read as "%d" does (leading blanks, a sign, trailing text
// ignored), as integers; a piece without a number or outside 32 bits is
// dropped.
std::vector<int> StringSplitInt(const char* text, const char* separator);
// Reads one line of data from cursor into out: up to the line feed (not
// kept), at most outSize - 1 bytes (the rest of a longer line is skipped),
// always terminated; the cursor moves past the line feed. False at the end
// of the data. outSize 0 (or null buffers) writes nothing, asserts and
// answers false.
bool GetLineFromData(char* out, size_t outSize, size_t& cursor, const char* data, size_t dataSize);
// Decimal with "," between groups of three digits; a negative value groups
// its magnitude with the sign in front ("-1,234").
std::string Value2Str(long long value);
// The run-time type of the object without "class ", "qk::", "kelvo::" and
// "engine::"; empty for null.
std::string GetObjType(const engine::Object* object);

// ---- numbers ----
// floor(x + 0.5): halves go up (2.5 gives 3, -2.5 gives -2). These four
// clamp (ClampCast): NaN gives 0, out of range the type's nearest end.
int MyRound(double x);
int MyCeil(double x);
int MyFloor(double x);
long long MyFloorLL(double x);
// 0 when |a - b| < 0.0001, else -1 for a < b and 1 for a > b.
int CmpFloat(double a, double b);

// ---- colours (0xAARRGGBB) ----
engine::Color3B GetColor3B(unsigned int value);
engine::Color4B GetColor4B(unsigned int value);

// ---- date texts (local time of the engine clock) ----
// "%d.%02d.%02d %02d:%02d:%02d " then "+" east of UTC and the whole hours of
// the zone as "%02d00": UTC+8 "+0800", UTC "0000", UTC-5 "-500" (half hours
// dropped).
std::string GetDateTimeStr(long long seconds);
// Today as "%d.%02d.%02d".
std::string GetDateStr();
// The engine layer's system-time text.
std::string GetTimeStr();
// Today as yyyymmdd.
int GetDateValue();
// Now as "%02d:%02d:%02d:%03d:%03d" (hour, minute, second, millisecond,
// microsecond within the millisecond).
std::string GetDebugTime();
// The same text for a time taken earlier.
std::string GetDebugTime(const engine::TimeValue& when);

// ---- traces and logs (formatted messages are cut at 16,383 bytes) ----
void MyTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "----- \n %s Vec size %d", then every element as "%d ", then a line feed,
// to standard output.
void LogIntVec(const std::vector<int>& values, const char* format, ...) __attribute__((format(printf, 2, 3)));
// To the engine log; the Ln form replaces the first line feed by a space.
void ConTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConTraceLn(const char* format, ...) __attribute__((format(printf, 1, 2)));
// GetDebugTime() + " (Delta:%7.2lfms) " + message to the engine log, the
// delta counted from the previous line of the same function.
void TimeTraceLn(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConTimeTraceLn(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text, taken literally, to the engine layer's logger.
void LogStr(const char* text);
// The value as styled JSON between "===== Json::Value %s Begin =====" and
// "===== Json::Value %s End =====\n".
void LogJson(const Json::Value& value, const char* title);
// The text, taken literally, to the engine log.
void LogLineToAll(const char* text);
// Appends to "<writable folder><GetDateStr()>.log", opened "a+" once per
// process and flushed after every write; nothing when it cannot be opened.
void LogFile(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogFileStr(const char* text);

// Keeps the version text (initially "ver_"; null counts as empty).
void SetVersionInfo(const char* text);
const char* GetVersionInfo();
void InitCrashReport();

// ---- JSON snapshots in documents ----
// Writes a document with header name whose root holds the value as styled
// JSON under tag 0, to name + ".data" in the writable folder, unencrypted,
// on the save writer's thread. True when the bytes were handed over.
bool SaveJson(const Json::Value& value, const char* name);
// Loads name + ".data" (search order, writable folder first) and parses its
// tag-0 text (comments allowed). False when the file cannot be loaded or the
// text does not parse.
bool LoadJson(Json::Value& value, const char* name);

// ---- files and animation ----
// True when the engine's file utilities find the name on their search paths.
bool IsFileExist(const char* name);
// Key frames run at 24 per second: (frame - 1) / 24 s, (to - from) / 24 s.
float GetKeyFrameTime(int frame);
float GetKeyFrameInterval(int from, int to);

// Sample calls of the text helpers; nothing calls them.
void TestReplaceString();
void TestValue2Str();
void TestMyTrim();
void TestStringSplit();

// ---- scene graph, touch and actions ----
// True when the touch lies in the node's (0, 0) to content-size rectangle.
bool IsTouchInNode(engine::Node* node, engine::Touch* touch);
// Cascading opacity on the node (when it has opacity) and its whole subtree.
void SetAllChildCascadeOpacityEnabled(engine::Node* node, bool enabled);
// Changes a registered handler's priority, else registers it targeted and
// not swallowing.
void SetHandlerPri(engine::TouchDelegate* target, int priority);
// Registers the handler again with the priority and swallow flag.
void SetHandlerSwallows(engine::TouchDelegate* target, int priority, bool swallows);
// The node, then each child's subtree depth first (pre-order); the Visiable
// form leaves hidden nodes out with their subtrees.
void GetNodeAllChild(engine::Node* node, std::vector<engine::Node*>& list);
void GetNodeAllVisiableChild(engine::Node* node, std::vector<engine::Node*>& list);
// 0: "0" with showZero, else ""; positive with showPlus: "+n"; else "n".
std::string NodeSetTextValue(long long value, bool showZero, bool showPlus);
void NodeSetText(qk::qkTextLabel* label, long long value, bool showZero, bool showPlus);
void NodeSetText(engine::EditBox* box, long long value, bool showZero, bool showPlus);
// Wait delay, jump to the zero point in 0.3 s (height x 4, 4 jumps), place it
// there.
void RunCommonShakeAction(engine::Node* node, float height, float delay);
// A bezier move to `to` with control points at 1/3 and 0.6 of the way, pushed
// sideways by a third of the distance (away from the reference's side).
engine::ActionInterval* CreateSimpleBezierToAction(float duration, const engine::Point& from, const engine::Point& to,
                                                   const engine::Point& reference);
// The control points CreateSimpleBezierToAction uses.
void SimpleBezierControlPoints(const engine::Point& from, const engine::Point& to, const engine::Point& reference,
                               engine::Point& first, engine::Point& second);
// From the frame cache first, then the file; empty when neither loads.
engine::Scale9Sprite* Scale9SpriteCreate(const char* picture);
qk::qkShaderSprite* SpriteCreate(const char* picture);
qk::qkShaderSprite* SpriteCreate();
qk::qkClippingNode* CreateClippingNode();
// The running scene into a JPEG of the window's whole pixels; false (nothing
// written) when no render texture can be made.
bool ScreenShot(const char* file);
// Spaces as wide as "STR_NEW_PARAGRAPH_TAB" in that font and size.
std::string SimNewParagraphTab(const char* font, float size);
