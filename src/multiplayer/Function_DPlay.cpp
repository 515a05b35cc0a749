// The mplay_ functions: connections, sessions, players, shared values and
// messages of multiplayer games.
#include "multiplayer/Function_DPlay.h"
#include "data/Game_Data.h"
#include "lang/Function_Args.h"
#include "multiplayer/DPlay_Main.h"
#include "platform/Platform_Net.h"

namespace qr {

namespace {

// Puts the multiplayer session layer within reach of game scripts under the mplay_ names. Each
// wrapper turns script arguments into plain values, calls the single CMultiplayer object and
// writes a number, flag, text or value back as the result. Wrappers reach that object through
// Layer, which first hands it the running game's GUID, so sessions are created and searched for
// the right game. The wrappers hold no state: the player list and the current message live in the
// layer, and one script call leaves them there for the next to read.
CMultiplayer& Layer() {
    CMultiplayer& m = Multiplayer();
    m.SetGame(Game().guid);
    return m;
}

// A player argument: 0 anyone (all), a positive id, or a name looked up in a
// fresh player list (the first exact match). False when it names nobody.
bool PlayerOf(const RValue& v, int32_t& id) {
    // The argument's type decides, not its content: the number 2 is an id, while the text "2" is
    // looked up as a player name.
    if (!v.IsString()) {
        id = ArgInt(v);
        // Zero passes and means everyone. A negative such as -1 fails although it has already been
        // stored in id, so callers must test the return value first.
        return id >= 0;
    }
    for (const RPlayer& p : Layer().PlayerFind())
        if (p.name == ArgText(v)) {
            // The own player is listed before the remote ones, so if both are called "Ann" the own
            // id is taken.
            id = p.id;
            return true;
        }
    return false;
}

// Shared by the ipx, modem and serial entries; it leaves the layer alone, so an existing TCP/IP
// connection keeps its status.
void CannotConnect(CInstance*, CInstance*, int, RValue*, RValue& result) {
    ResultReal(result, 0);
}

void InitTcpip(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ResultFlag(result, Layer().InitTcpip(std::string(ArgText(args[0]))));
}

void ConnectStatus(CInstance*, CInstance*, int, RValue*, RValue& result) {
    ResultReal(result, Layer().ConnectStatus());
}

void End(CInstance*, CInstance*, int, RValue*, RValue& result) {
    Layer().End();
    ResultReal(result, 1);
}

void SessionMode(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    Layer().SetSessionMode(ArgFlag(args[0]));
    ResultReal(result, 1);
}

void SessionCreate(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ResultFlag(result, Layer().SessionCreate(std::string(ArgText(args[0])), ArgInt(args[1]),
                                             std::string(ArgText(args[2]))));
}

void SessionFind(CInstance*, CInstance*, int, RValue*, RValue& result) {
    ResultReal(result, Layer().SessionFind());
}

void SessionName(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ResultText(result, Layer().SessionName(ArgInt(args[0])));
}

void SessionJoin(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ResultFlag(result, Layer().SessionJoin(ArgInt(args[0]), std::string(ArgText(args[1]))));
}

void SessionStatus(CInstance*, CInstance*, int, RValue*, RValue& result) {
    ResultReal(result, Layer().SessionStatus());
}

void SessionEnd(CInstance*, CInstance*, int, RValue*, RValue& result) {
    Layer().SessionEnd();
    ResultReal(result, 1);
}

void PlayerFind(CInstance*, CInstance*, int, RValue*, RValue& result) {
    // The own player counts too: with two remote players the result is 3.
    ResultReal(result, double(Layer().PlayerFind().size()));
}

// Reads the stored list instead of asking for a new one, so scripts call mplay_player_find first
// and then index its result. Indexes start at 0: with three players 0 to 2 are valid, while -1 and
// 3 give null. The pointer refers into the layer's list, so use it before anything changes that
// list.
const RPlayer* FoundPlayer(const RValue& n) {
    const auto& players = Layer().Players();
    const int32_t i = ArgInt(n);
    return i >= 0 && size_t(i) < players.size() ? &players[size_t(i)] : nullptr;
}

void PlayerName(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const RPlayer* p = FoundPlayer(args[0]);
    ResultText(result, p ? p->name : "");
}

void PlayerId(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    const RPlayer* p = FoundPlayer(args[0]);
    // Ids are handed out from 1, so 0 marks a missing player. Scripts should test for it, since 0
    // as a message target means everyone.
    ResultReal(result, p ? p->id : 0);
}

void DataWrite(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ResultFlag(result, Layer().DataWrite(ArgInt(args[0]), args[1]));
}

void DataRead(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    result = Layer().DataRead(ArgInt(args[0]));
}

void DataMode(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    Layer().SetDataMode(ArgFlag(args[0]));
    ResultReal(result, 1);
}

// The delivery mode is a template argument because both script names need a function of the same
// plain signature in the table.
template <bool kGuaranteed>
void MessageSend(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    int32_t to;
    // PlayerOf must come first: it fills in the target, and when it fails the && skips the send,
    // so the unset id is never read.
    ResultFlag(result, PlayerOf(args[0], to) &&
                           Layer().MessageSend(to, ArgInt(args[1]), args[2], kGuaranteed));
}

void MessageReceive(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    int32_t from;
    ResultFlag(result, PlayerOf(args[0], from) && Layer().MessageReceive(from));
}

void MessageId(CInstance*, CInstance*, int, RValue*, RValue& result) {
    // Reading does not use the message up; id, value and player can be asked for repeatedly and in
    // any order.
    ResultReal(result, Layer().Current().id);
}

void MessageValue(CInstance*, CInstance*, int, RValue*, RValue& result) {
    result = Layer().Current().value;
}

void MessagePlayer(CInstance*, CInstance*, int, RValue*, RValue& result) {
    ResultReal(result, Layer().Current().player);
}

void MessageName(CInstance*, CInstance*, int, RValue*, RValue& result) {
    // The message carries only the sender's id, so the name is searched for in a fresh player
    // list.
    const int32_t sender = Layer().Current().player;
    for (const RPlayer& p : Layer().PlayerFind())
        if (p.id == sender) return ResultText(result, p.name);
    // Reached when no listed player has that id, for instance after the sender has left.
    ResultText(result, "(unknown)");
}

void MessageCount(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    int32_t from;
    // An unknown name counts as 0 messages and does not fall back to everyone's.
    ResultReal(result, PlayerOf(args[0], from) ? double(Layer().MessageCount(from)) : 0);
}

void MessageClear(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    int32_t from;
    // An unknown name clears nothing, yet the script still gets 1.
    if (PlayerOf(args[0], from)) Layer().MessageClear(from);
    ResultReal(result, 1);
}

void IpAddress(CInstance*, CInstance*, int, RValue*, RValue& result) {
    ResultText(result, net::LocalIpv4Address());
}

// The table has static storage, so it stays valid for whoever holds the RBindingTable returned
// below.
constexpr RFunctionBinding kBindings[] = {
    {"mplay_init_ipx", CannotConnect},
    {"mplay_init_tcpip", InitTcpip},
    {"mplay_init_modem", CannotConnect},
    {"mplay_init_serial", CannotConnect},
    {"mplay_connect_status", ConnectStatus},
    {"mplay_end", End},
    {"mplay_session_mode", SessionMode},
    {"mplay_session_create", SessionCreate},
    {"mplay_session_find", SessionFind},
    {"mplay_session_name", SessionName},
    {"mplay_session_join", SessionJoin},
    {"mplay_session_status", SessionStatus},
    {"mplay_session_end", SessionEnd},
    {"mplay_player_find", PlayerFind},
    {"mplay_player_name", PlayerName},
    {"mplay_player_id", PlayerId},
    {"mplay_data_write", DataWrite},
    {"mplay_data_read", DataRead},
    {"mplay_data_mode", DataMode},
    {"mplay_message_send", MessageSend<false>},
    {"mplay_message_send_guaranteed", MessageSend<true>},
    {"mplay_message_receive", MessageReceive},
    {"mplay_message_id", MessageId},
    {"mplay_message_value", MessageValue},
    {"mplay_message_player", MessagePlayer},
    {"mplay_message_name", MessageName},
    {"mplay_message_count", MessageCount},
    {"mplay_message_clear", MessageClear},
    {"mplay_ipaddress", IpAddress},
};

}  // namespace

RBindingTable MultiplayerBindings() {
    return {__FILE__, kBindings};
}

void ServiceMultiplayer() {
    // Goes past Layer because taking in what arrived needs no new GUID; the layer keeps the one it
    // has.
    Multiplayer().Service();
}

}  // namespace qr
