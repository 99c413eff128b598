'use strict';
// Game logic: a route with protobuf schemas in both directions.
module.exports = function (app) { return new Handler(app); };
var Handler = function (app) { this.app = app; };

Handler.prototype.card = function (msg, session, next) {
    next(null, { success: 1, newcard: { id: msg.id, name: msg.name }, list: msg.list });
};

// The static-table check: one key per request. The material table comes with
// a row; every other table is current (no list), and each version the
// server sends is the asked one plus 100.
Handler.prototype.update = function (msg, session, next) {
    var key = Object.keys(msg)[0];
    var answer = {};
    answer[key] = (typeof msg[key] === 'number' ? msg[key] : 0) + 100;
    // Material 12 (the guided fight's drop) has a picture of its own in the
    // sample package, so the fight's spoils rows show it.
    if (key === 'material_version')
        answer.material = [{ id: 12, num: 0, material_name: 'Ore', material_pic: 'fight_spoil_ore.png' }];
    if (key === 'hero_version') answer.hero = heroTable;
    next(null, answer);
};

// ---- hero screens ----
// Twelve heroes, four of each element (1 to 3): heroes 1 -> 2 -> 3 and
// 5 -> 6 advance, each has an active skill (700 + id) and a group (its
// element), and costs grow with the rank.
var heroTable = [];
for (var h = 1; h <= 12; ++h) {
    var element = (h - 1) % 3 + 1;
    var rank = Math.floor((h - 1) / 3) + 2;
    heroTable.push({
        id: h, name: 'Hero ' + h, title: h % 2 ? 'Title ' + h : '', element_type: element, rank: rank,
        max_rank: 5, rank_type: rank >= 4 ? 2 : 1, max_level: 10 * rank, cost: 3 * rank + element, act: element + 1,
        after_id: h === 1 || h === 2 || h === 5 ? h + 1 : 0, active_skill_id: 700 + h, leader_skill_id: 0,
        hero_group: element, hp_formula_id: h, damage_formula_id: 100 + h, hp_recovery_formula_id: 200 + h,
        armor_formula_id: 300 + h, pic_res: 'hero/hero_face' + element + '.png',
        pic_hero: 'hero/hero_big' + element + '.png', hero_phras: 'Phrase of hero ' + h
    });
}

// The storage: 37 cards. Cards 1 and 2 are heroes 7 and 8 (the lock's
// cards); the rest walk the table, three in the team's slots.
var storage = [{ id: 1, hero_id: 7, rank: 1, level: 1 }, { id: 2, hero_id: 8, rank: 2, level: 3 }];
for (var c = 3; c <= 37; ++c) {
    storage.push({ id: c, hero_id: (c - 1) % 12 + 1, rank: (c % 4) + 1, level: c, slot_id: c <= 5 ? c - 2 : 0,
                   active_skill_level: 1 });
}

// Fight screens: the team's three cards (slots 1 to 3) carry their fight
// values, so the newcomer's first gate starts with a living team.
storage.forEach(function (card) {
    if (!card.slot_id) return;
    card.hp = 200 + 20 * card.level;
    card.damage = 30 + card.level;
    card.armor = 3;
    card.act = 4;
    card.energy_recovery = 2;
    card.hp_recovery = 10;
});

// The hero storage (above).
Handler.prototype.getHeroLib = function (msg, session, next) {
    next(null, { heros: storage });
};

// ---- world road ----
// The scene tree of the sample package: areas 1 and 2, two points each, three
// gates per point (point 101 holds gates 1011 to 1013, 102 holds 1021 to
// 1023, and so on).
var worldGates = {};
[101, 102, 201, 202].forEach(function (point) {
    for (var i = 1; i <= 3; ++i) worldGates[String(point * 10 + i)] = point;
});
// Tutorial: the tutorial map's gates.
[10001, 10002, 10003, 10004, 10005].forEach(function (id) { worldGates[String(id)] = 1; });

// The bosses of the gates named in "pass_id" (decimal ids joined by "|"):
// one monster each; an id outside the tree gets no member.
Handler.prototype.getPassInfo = function (msg, session, next) {
    var answer = {};
    String(msg.pass_id || '').split('|').forEach(function (id) {
        if (!worldGates[id]) return;
        var n = Number(id);
        answer[id] = {
            monster_armor: n % 100,
            monster_table: [{ monster_id: 7000 + n % 100, monster_skill_id: 1, monster_type: 1,
                              monster_name: 'Boss ' + id, pic_res: 'boss_' + id + '.png' }]
        };
    });
    next(null, answer);
};

// ---- fight screens ----
// The newcomer's first gate (a new role stands at pass 10000): a second to
// play, two groups, the first of three monsters whose figures are the
// sample package's monster1 to 3, the second a boss with three hp layers.
var fightGate = {
    pass_time: 1,
    pass_reward: {},
    monster_table: [
        { monster_id: 9001, monster_atk: 5, atk_interval: 1, start_round_of_atk: 1, monster_name: 'Slime',
          pic_res: 'monster1.png' },
        { monster_id: 9002, monster_atk: 6, atk_interval: 2, start_round_of_atk: 2, monster_name: 'Bat',
          pic_res: 'monster2.png' },
        { monster_id: 9003, monster_atk: 8, atk_interval: 3, start_round_of_atk: 3, monster_name: 'Golem',
          pic_res: 'monster3.png' },
        { monster_id: 9004, monster_atk: 12, atk_interval: 2, start_round_of_atk: 2, monster_type: 2,
          monster_name: 'Warden', pic_res: 'monster3.png' }
    ],
    monster_list: [
        { monster_ids: [9001, 9002, 9003], monster_hp: 300, monster_armor: 2, boss_hp_type: 1 },
        { monster_ids: [9004], monster_hp: 900, monster_armor: 5, boss_hp_type: 3, boss_site: '1' }
    ]
};

// Entering a gate of the tree: its monsters, one group, 120 s and no drops;
// any other gate is refused.
Handler.prototype.enterPass = function (msg, session, next) {
    var id = String(msg.pass_id);
    if (id === '10001') return next(null, fightGate);
    if (!worldGates[id]) return next(null, { error: 'no gate ' + id });
    next(null, { monster_table: [{ monster_id: 7000 + Number(id) % 100 }], monster_list: [[7000 + Number(id) % 100]],
                 pass_time: 120, pass_reward: {} });
};

// Tutorial: a guide reported done is accepted.
Handler.prototype.guideHandle = function (msg, session, next) {
    next(null, typeof msg.guide_id === 'number' ? { success: 1 } : { success: 0, error: 'no guide_id' });
};

// Hero screens: the favourite lock. Card 2 is refused; every other card
// takes the asked state.
Handler.prototype.lock = function (msg, session, next) {
    if (msg.id === 2) next(null, { success: 0, error: 'locked elsewhere' });
    else next(null, { success: 1 });
};

// Answers once the connector routes to the game logic (tests wait for it).
Handler.prototype.ping = function (msg, session, next) {
    next(null, { pong: 1 });
};

// ---- world road: the scene tree ----
// The scene table's update carries the tree of the gates above: area 2
// (locked, under its cloud) on page 1, area 1 (the next gate 1012's) on
// page 2, its points 101 and 102 joined by a path. Every gate opens pages to
// the third, so the map pages past page 1; they cost no energy (the role
// has none).
function worldGate(id) {
    return { pass_id: id, pass_type: 1, pass_name: 'Gate ' + id, pass_condition: '2|0', energy_cost: 0,
             assess: '' };
}
function worldPoint(id, at, way) {
    var gates = {};
    for (var i = 1; i <= 3; ++i) gates[String(id * 10 + i)] = worldGate(id * 10 + i);
    var point = { scene_id: id, scene_name: 'Point ' + id, scene_coordinate: at, sub_scene: gates };
    if (way) point.way_pos = way;
    return point;
}
function worldArea(id, at, points, locked) {
    var area = { scene_id: id, pre_scene_id: 1, scene_name: 'Area ' + id, scene_coordinate: at, icon_coordinate: at,
                 scene_range: '200:200:0.5:0.5', scale: 2, sub_scene: points };
    if (locked) {
        area.clouds = 'cloud_area.png';
        area.clouds_coordinate = at;
    }
    return area;
}
var worldTree = { '1': { scene_id: 1, sub_scene: {
    '1': worldArea(1, '1600:500', { '101': worldPoint(101, '200:400', '0:60:0:-60'), '102': worldPoint(102, '440:640') }),
    '2': worldArea(2, '900:600', { '201': worldPoint(201, '200:400'), '202': worldPoint(202, '440:640') }, true)
} } };

var updateWithoutTree = Handler.prototype.update;
Handler.prototype.update = function (msg, session, next) {
    if (Object.keys(msg)[0] !== 'scene_version') return updateWithoutTree.call(this, msg, session, next);
    next(null, { scene_version: (typeof msg.scene_version === 'number' ? msg.scene_version : 0) + 100,
                 scene: worldTree });
};

// ---- hero screens (c): team, resolve and sell, materials ----
// The material table's rows beside the update's first: one per material
// type (1 to 4), each with its own picture in the sample package; 304 is an
// item the player may use.
var heroMaterials = [
    { id: 301, type: 1, attr_type: 2, material_name: 'Ember', title: 'Fire stone', des: 'Raises a fire card',
      material_pic: 'hc_mat_1.png' },
    { id: 302, type: 2, attr_type: 1, material_name: 'Dew', title: 'Water stone', des: 'Raises a water card',
      material_pic: 'hc_mat_2.png' },
    { id: 303, type: 3, attr_type: 1, material_name: 'Leaf', title: 'Wood stone', des: 'Raises a wood card',
      material_pic: 'hc_mat_3.png' },
    { id: 304, type: 4, attr_type: 3, material_name: 'Tonic', title: 'Item', des: 'Restores energy',
      material_pic: 'hc_mat_4.png' }
];
var updateWithoutMaterials = Handler.prototype.update;
Handler.prototype.update = function (msg, session, next) {
    if (Object.keys(msg)[0] !== 'material_version') return updateWithoutMaterials.call(this, msg, session, next);
    updateWithoutMaterials.call(this, msg, session, function (err, answer) {
        if (answer) answer.material = (answer.material || []).concat(heroMaterials);
        next(err, answer);
    });
};

// The team screen sums each card's formulas of the formula script: every
// hero reads tier-1 hero 1's rows, its star (1 to 5) from its id, so a card
// replaced by one of another hero or level changes the totals.
heroTable.forEach(function (hero) {
    var star = (hero.id - 1) % 5 + 1;
    hero.hp_formula_id = 110010 + star;
    hero.damage_formula_id = 210010 + star;
    hero.hp_recovery_formula_id = 510010 + star;
    hero.armor_formula_id = 310010 + star;
});

// A card into a team slot: taken when the card is in the storage, refused
// otherwise; the storage follows, so the next storage read shows it.
Handler.prototype.setHeroPos = function (msg, session, next) {
    var card = storage.filter(function (c) { return c.id === msg.id; })[0];
    if (!card || !(msg.slot_id >= 1 && msg.slot_id <= 4)) return next(null, { success: 0, error: 'no such card' });
    storage.forEach(function (c) { if (c.slot_id === msg.slot_id) c.slot_id = 0; });
    card.slot_id = msg.slot_id;
    next(null, { success: 1 });
};

// Selling: 10 coins a card, every asked id must be a card of the storage.
Handler.prototype.sell = function (msg, session, next) {
    var ids = Array.isArray(msg.ids) ? msg.ids : [];
    if (!ids.length) return next(null, { success: 0, error: 'nothing to sell' });
    next(null, { success: 1, gold: 10 * ids.length });
};

// Resolving: 25 soul a card and one of each of the first three materials
// per card; no cards, an error.
Handler.prototype.resolve = function (msg, session, next) {
    var ids = Array.isArray(msg.ids) ? msg.ids : [];
    if (!ids.length) return next(null, { error: 'nothing to resolve' });
    next(null, { soul: 25 * ids.length, resource: [301, 302, 303].map(function (id) {
        return { material_id: id, num: ids.length };
    }) });
};

// ---- hero screens (b): growth ----
// "gamelogic.main.upgrade" on the storage above. Level-up (type 0): the card
// goes to the asked level (above its own, at most its row's maximum) for
// 100 souls and 10 coins a level, then "updateRoleInfo" pushes what is left;
// advancement (type 1): the card becomes its row's after_id at level 1;
// skill-up (type 2): the active skill one level up. Anything else is refused
// with an error text.
var growthRole = { level: 12, max_hero: 60, soul: 20000, gold: 50000, support_count: 4, guide: '0:1:0:1' };
Handler.prototype.upgrade = function (msg, session, next) {
    var card = storage.filter(function (c) { return c.id === msg.id; })[0];
    if (!card) return next(null, { success: 0, error: 'no card ' + msg.id });
    var row = heroTable[card.hero_id - 1];
    if (msg.type === 0) {
        var level = Number(msg.level);
        var souls = 100 * (level - card.level), coins = 10 * (level - card.level);
        if (!(level > card.level && level <= row.max_level)) return next(null, { success: 0, error: 'bad level' });
        if (souls > growthRole.soul || coins > growthRole.gold) return next(null, { success: 0, error: 'too dear' });
        growthRole.soul -= souls;
        growthRole.gold -= coins;
        card.level = level;
        next(null, { success: 1, newcard: card });
        return this.app.get('channelService').pushMessageByUids('updateRoleInfo', growthRole,
            [{ uid: session.uid, sid: session.frontendId }], function () {});
    }
    if (msg.type === 1) {
        if (!row.after_id) return next(null, { success: 0, error: 'no advanced form' });
        card.hero_id = row.after_id;
        card.level = 1;
        return next(null, { success: 1, newcard: card });
    }
    if (msg.type === 2) {
        card.active_skill_level = (card.active_skill_level || 1) + 1;
        return next(null, { success: 1, newcard: card });
    }
    next(null, { success: 0, error: 'no upgrade type ' + msg.type });
};

// ---- fight screens: the enemy's turn ----
// The first monster strikes hard enough past the team's armour (9) for the
// player's bar to show the hit.
fightGate.monster_table[0].monster_atk = 93;

// ---- fight screens: the heroes' skills ----
// The skill table's update carries the heroes' active skills (700 + hero
// id): the tip under a finger on a hero names its skill.
var heroSkills = heroTable.map(function (hero) {
    return { skill_id: hero.active_skill_id, skill_name: 'Skill ' + hero.id, skill_des: 'Strikes for hero ' + hero.id,
             skill_effect: '', skill_effect_des: '', max_lv: 5, skill_cost: 10, act_cost: 1, skill_group: 0,
             skill_cd: 0, cg_type: 0, skill_icon: '', skill_type: 1, skill_limit: 0 };
});
var updateWithoutSkills = Handler.prototype.update;
Handler.prototype.update = function (msg, session, next) {
    if (Object.keys(msg)[0] !== 'skill_version') return updateWithoutSkills.call(this, msg, session, next);
    next(null, { skill_version: (typeof msg.skill_version === 'number' ? msg.skill_version : 0) + 100,
                 skill: heroSkills });
};

// ---- fight screens (b): the whole guided fight ----
// The guided newcomer's gate 10001 (res/ini/fight_guide.ini plays it) with
// pass time 0, the groups of the first gate, and its spoils: a new hero
// card (hero 9) from the first group, a material of amount 3 and experience
// that takes a level-1 role past level 2 (10 of 30).
var guidedGate = JSON.parse(JSON.stringify(fightGate));
guidedGate.pass_time = 0;
// Light groups: the forced moves' settlement takes the first, one run of
// three the boss.
guidedGate.monster_list[0].monster_hp = 40;
guidedGate.monster_list[0].monster_armor = 0;
guidedGate.monster_list[1].monster_hp = 20;
guidedGate.monster_list[1].monster_armor = 0;
guidedGate.pass_reward = {
    monster_group: [{ card: 9, gold: 10, soul: 2 }, { gold: 20, soul: 3 }],
    exp: 15, star: 1, material_drop: [{ material_id: 12, num: 3 }]
};
// The boss outlives the second round's run and opens its turn with a skill
// shown full screen (the enemy's cut-in, skill 801 with a cut-in type);
// the third round's run takes it.
guidedGate.monster_list[1].monster_hp = 45;
guidedGate.monster_table[3].monster_skill_id = 801;
guidedGate.monster_table[3].skill_interval = 2;
guidedGate.monster_table[3].start_round_of_skill = 1;
heroSkills.push({ skill_id: 801, skill_name: 'Roar', skill_des: 'Shakes the hall', skill_effect: '',
                  skill_effect_des: '', max_lv: 1, skill_cost: 0, act_cost: 0, skill_group: 0, skill_cd: 0,
                  cg_type: 1, skill_icon: '', skill_type: 1, skill_limit: 0 });
var enterWithoutGuide = Handler.prototype.enterPass;
Handler.prototype.enterPass = function (msg, session, next) {
    if (String(msg.pass_id) === '10001' && session.get('guided')) return next(null, guidedGate);
    enterWithoutGuide.call(this, msg, session, next);
};

// ---- hero screens (b): fragments ----
// Two heroes made from fragments (material ids above 9999 are fragments,
// counted by the id of the hero they build): 10004 needs 10, 10009 needs 20.
// They come after the storage's rows, so no card indexes them.
[{ id: 10004, element: 2, need: 10 }, { id: 10009, element: 3, need: 20 }].forEach(function (made) {
    heroTable.push({
        id: made.id, name: 'Hero ' + made.id, title: '', element_type: made.element, rank: 2, max_rank: 5,
        rank_type: 1, max_level: 20, cost: 6 + made.element, act: made.element + 1, after_id: 0,
        active_skill_id: 0, leader_skill_id: 0, hero_group: made.element, hp_formula_id: 110012,
        damage_formula_id: 210012, hp_recovery_formula_id: 510012, armor_formula_id: 310012,
        pic_res: 'hero/hero_face' + made.element + '.png', pic_hero: 'hero/hero_big' + made.element + '.png',
        hero_phras: 'Made from fragments', debris_need: made.need
    });
});
// Their fragments' rows in the material table (type 5: a hero's fragment,
// drawn as the hero's face), sent with the update's other rows.
[10004, 10009].forEach(function (id) {
    heroMaterials.push({ id: id, type: 5, attr_type: 0, material_name: 'Hero ' + id + ' fragment', title: 'Fragment',
                         des: 'Part of a hero', material_pic: 'hc_mat_4.png' });
});

// ---- hero screens (b): skill-up ----
// Hero 1's active skill (701) in the skill table, five levels, and its cost
// from level 1: two of material 301 (the role holds four). Only hero 1's
// skill has a cost row, so the other cards' pop-ups keep their buttons.
var updateWithoutHeroOneSkill = Handler.prototype.update;
Handler.prototype.update = function (msg, session, next) {
    if (Object.keys(msg)[0] !== 'skill_version') return updateWithoutHeroOneSkill.call(this, msg, session, next);
    updateWithoutHeroOneSkill.call(this, msg, session, function (err, answer) {
        if (answer) {
            // The fight runs' skills of every hero stay; hero 1's is this one.
            var others = (answer.skill || []).filter(function (skill) { return skill.skill_id !== 701; });
            answer.skill = others.concat([{ skill_id: 701, skill_name: 'Flare', skill_des: 'Burns a row', skill_effect_des: '',
                              skill_effect: '', max_lv: 5, skill_cost: 110011, act_cost: 0, skill_group: 1,
                              skill_cd: 3, cg_type: 0, skill_icon: '', skill_type: 1, skill_limit: 0 }]);
            answer.cost_of_skill_upgrade = [{ skill_id: 701, skill_level: 1, material_cost: '301>2' }];
        }
        next(err, answer);
    });
};
