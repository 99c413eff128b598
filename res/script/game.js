// The game's formulas. The native side evaluates call texts such as
// formula.maxEnergy(12.000000), cal_hero_formula(140095,30.000000) and
// skill_formula.get_result(...), and takes the returned number.
//
// A plain script: no modules, no bindings; it also runs unchanged in Node.
// The formulas were first written for single-precision floats: every float
// step is emulated with Math.fround (f below), every argument that is a float
// on the native side is read through f first, and the double steps use plain
// numbers. Every function returns a finite number.

var f = Math.fround;

// Single-precision power: the double power rounded to float.
function powf(x, e) {
    return f(Math.pow(f(x), f(e)));
}

// Half up, float in and out.
function my_round(x) {
    return f(Math.floor(f(x) + 0.5));
}

// Rank-step factors: x equal to 1, 2, 3, 4, else the last column.
function rank_step(x, column) {
    x = f(x);
    if (x === 1) return f(column[0]);
    if (x === 2) return f(column[1]);
    if (x === 3) return f(column[2]);
    if (x === 4) return f(column[3]);
    return f(column[4]);
}

// Growth rows by rank 1 to 5, then every other rank: [c, e] power terms,
// the linear coefficient, the subtrahend and the base value's addend.
var cost_rows = [
    { terms: [[27.52785, 1.9]], c4: -20.66984, c0: 3.10448, k: 100 },
    { terms: [[3.75121, 2.51], [73.66017, 2], [-100.39092, 1.5]], c4: 70.62933, c0: 49.88756, k: 400 },
    { terms: [[115.73395, 2.29], [0.17735, 2.1], [-48.20022, 1.7]], c4: -44.84105, c0: 21.21167, k: 1300 },
    { terms: [[61.38688, 2.4], [8.86721, 2.1], [-45.68098, 1.7]], c4: 9.95387, c0: 34.0772, k: 4000 },
    { terms: [[38.51836, 2.6], [-1.40984, 2.1], [-52.55906, 1.55]], c4: 106.46568, c0: 86.98878, k: 12000 },
    { terms: [[37.05755, 2.7], [-0.75845, 2.2], [-56.83616, 1.65]], c4: 120.38564, c0: 99.71406, k: 36000 }
];

// Coin cost rows; rank 2 is single precision and has no row here.
var money_rows = [
    { terms: [[13.76392, 1.9]], c4: -10.33492, c0: 1.55224 },
    null,
    { terms: [[1.42665, 2.51], [22.29181, 2], [-24.51405, 1.5]], c4: 71.67497, c0: 71.25042 },
    { terms: [[29.86714, 2.51], [9.48887, 2], [-64.09156, 1.5]], c4: 101.01428, c0: 75.85322 },
    { terms: [[60.91457, 2.79], [-9.56476, 2.65], [-89.86434, 1.7]], c4: 142.37401, c0: 105.19785 },
    { terms: [[72.76464, 2.991], [-13.24575, 2.72], [-153.35444, 1.76]], c4: 255.606, c0: 166.18626 }
];

function rank_row(rank) {
    rank = f(rank);
    for (var r = 1; r <= 5; r++) {
        if (rank === r) return r - 1;
    }
    return 5;
}

// The row's polynomial in double, each power in single precision.
function growth(row, y) {
    var p = 0;
    for (var i = 0; i < row.terms.length; i++) {
        var term = row.terms[i][0] * powf(y, row.terms[i][1]);
        p = i === 0 ? term : p + term;
    }
    p = p + row.c4 * powf(y, 1);
    return p - row.c0;
}

// The nearest multiple of 10, halves up, narrowed to float.
function round_to_ten(p) {
    return f(Math.floor(p / 10 + 0.5) * 10);
}

function whole_exp(x) {
    return f(my_round(f(f(powf(x, 3) + 1) / 10)) * 10);
}

var formula = {
    playerUpgradeWholeExp: function (x) {
        return whole_exp(f(x));
    },
    playerUpgradeRequireExp: function (x) {
        x = f(x);
        return f(whole_exp(f(x + 1)) - whole_exp(x));
    },
    energyRecovery: function (x) {
        x = f(x);
        var t = f(602 - f(x + x));
        return t < 300 ? 300 : t;
    },
    maxEnergy: function (x) {
        return f(f(x) + 19);
    },
    maxCost: function (x) {
        var t = f(f(x) + 29);
        return t < 99 ? t : 99;
    },
    upgradeEnergyRecovery: function (x) {
        var floored = Math.floor(f(f(x) / 10));
        return f((floored + 1.5) * 10);
    },
    baseValue: function (rank, level) {
        var row = cost_rows[rank_row(rank)];
        return round_to_ten(growth(row, f(level)) + row.k);
    },
    upgradeCost: function (rank, level) {
        return round_to_ten(growth(cost_rows[rank_row(rank)], f(level)));
    },
    upgradenNeedMoney: function (rank, level) {
        var row = rank_row(rank);
        var y = f(level);
        if (row === 1) {
            return round_to_ten(f(f(f(15 * powf(y, 2)) + f(5 * y)) - 20));
        }
        return round_to_ten(growth(money_rows[row], y));
    },
    battleReward: function (a1, a2, a3, a4, a5, a6, a7, a8, a9, a10) {
        var s = f(20 * f(a10));
        s = f(s + f(10 * f(a1)));
        s = f(s + f(20 * f(a2)));
        s = f(s + f(50 * f(a3)));
        s = f(s + f(100 * f(a4)));
        var t = ((s + 0.4 * f(a6) + 0.001 * f(a7)) * f(a8)) / 10000;
        t = t * f(a9) * 400 / f(a5);
        t = Math.floor(t);
        // A round count of 0 would divide by zero; the callers pass at least 1.
        return isFinite(t) ? f(t) : 0;
    },
    reviveCost: function (x) {
        x = f(x);
        return Math.floor(f(x + x));
    },
    advancedRank1: function (x) { return rank_step(x, [0.0075, 0.02, 0.15, 0.5, 3]); },
    advancedRank2: function (x) { return rank_step(x, [0.009375, 0.025, 0.1875, 0.625, 3.75]); },
    advancedRank3: function (x) { return rank_step(x, [0.006, 0.016, 0.12, 0.4, 2.4]); },
    advancedRank4: function (x) { return rank_step(x, [0.00075, 0.002, 0.015, 0.05, 0.3]); },
    skillRank1: function (x) { return rank_step(x, [0.01875, 0.05, 0.375, 1.25, 7.5]); },
    skillRank2: function (x) { return rank_step(x, [0.01875, 0.05, 0.375, 1.25, 7.5]); },
    skillRank3: function (x) { return rank_step(x, [0.0075, 0.02, 0.15, 0.5, 3]); },
    skillRank4: function (x) { return rank_step(x, [0.002625, 0.007, 0.0525, 0.175, 1.05]); },
    skillRank5: function (x) { return rank_step(x, [0.0003, 0.0008, 0.006, 0.02, 0.12]); },
    resourceNum: function (x) {
        return f(x);
    }
};

// ---- hero formulas ----
// Id: quantity, tier, three hero digits, star (100000 x quantity + 10000 x
// tier + 10 x hero + star). Quantities: 1 hit points, 2 and 3 the attributes
// of the larger and the smaller scale, 4 energy recovery (always 10),
// 5 armour, 6 the active skill's energy cost. Every other id gives 0.

// Base curve by tier: A, B and the star offset C for stars 1 to 5.
var hero_tiers = [
    { a: 25, b: 25, c: [1, 16, 41, 76, 131] },
    { a: 35, b: 40, c: [1, 19, 47, 85, 0] },
    { a: 30, b: 35, c: [0, 0, 51, 91, 0] },
    { a: 27, b: 30, c: [0, 0, 41, 76, 131] }
];

// Scale 2 and scale 3 of the scale classes a to d.
var hero_scales = {
    a: [0.1479352400694453, 0.0693446437825524],
    b: [0.046821707645283706, 0.02194767545872678],
    c: [0.0266717912180338, 0.01250240213345338],
    d: [0.026302956361361297, 0.012329510794388161]
};

// One row per card: tier, hero, first and last star, hero factor, tier
// factor, k2, k3, k5, scale class by star, cost base K by star. A hero
// factor of 0 marks a card with cost ids only.
var hero_cards = [
    [1, 1, 1, 5, 1, 1, 1, 1, 1, "bccdd", [30, 70, 135, 165, 206]],
    [1, 2, 1, 5, 0, 0, 0, 0, 0, "", [30, 70, 135, 165, 206]],
    [2, 1, 2, 4, 0.9937, 1, 0.75, 1.2, 0.75, "bcc", [106, 203, 247]],
    [2, 2, 1, 3, 1.0261, 1, 1, 1, 1, "bbc", [30, 70, 135]],
    [2, 3, 1, 2, 0.9838, 1, 0.71, 0.95, 1.6, "bc", [44, 106]],
    [2, 4, 1, 3, 1.0069, 1, 1, 1, 1, "abc", [22, 70, 135]],
    [2, 5, 2, 3, 0.9715, 1, 1.45, 0.95, 0.7, "bc", [106, 236]],
    [2, 6, 2, 4, 1.0204, 1, 1, 1, 1.4, "bcc", [141, 270, 329]],
    [2, 7, 1, 3, 0.9871, 1, 1, 1, 1, "bbc", [30, 70, 135]],
    [2, 8, 1, 2, 1.006, 1, 0.67, 1.15, 0.66, "bc", [44, 106]],
    [2, 9, 1, 3, 0.97, 1, 1, 1, 1, "abc", [22, 70, 135]],
    [2, 10, 2, 3, 1.0243, 1, 1.45, 0.95, 0.7, "bc", [106, 236]],
    [2, 11, 2, 4, 0.9808, 1, 1.3, 1, 1, "bcc", [141, 270, 329]],
    [2, 12, 1, 3, 1.0147, 1, 1, 1, 1, "bbc", [30, 70, 135]],
    [2, 13, 1, 2, 0.9892, 1, 0.67, 1.15, 0.66, "bc", [44, 106]],
    [2, 14, 1, 3, 1.0075, 1, 1, 1, 1, "abc", [22, 70, 135]],
    [2, 15, 2, 3, 0.9952, 1, 0.71, 0.95, 1.6, "bc", [106, 236]],
    [3, 1, 3, 4, 0.9769, 0.9, 1.15, 0.95, 1.07, "cd", [169, 247]],
    [3, 2, 3, 4, 1.0066, 0.9, 1.33, 0.85, 1.34, "cc", [169, 247]],
    [3, 3, 3, 4, 0.979, 0.9, 1, 1, 1, "cd", [101, 288]],
    [3, 4, 3, 4, 1.0057, 0.9, 0.92, 1.05, 0.85, "bc", [101, 288]],
    [3, 5, 3, 4, 0.9787, 0.9, 0.71, 0.95, 1.6, "cc", [135, 288]],
    [3, 6, 3, 4, 1.0072, 1, 0.92, 1.05, 0.85, "cc", [135, 247]],
    [3, 7, 3, 4, 0.976, 1, 1.04, 0.95, 1.2, "dd", [135, 247]],
    [3, 8, 3, 4, 1.0111, 1, 1, 1, 1, "cd", [270, 411]],
    [3, 9, 3, 4, 0.9709, 0.9, 1.12, 1.05, 0.6, "cd", [101, 288]],
    [3, 10, 3, 4, 1.0174, 1, 0.67, 1.15, 0.66, "cd", [68, 165]],
    [3, 11, 3, 4, 0.9937, 1, 0.67, 1.15, 0.66, "cd", [236, 236]],
    [3, 12, 3, 4, 1.0261, 1, 0.92, 1.05, 0.85, "dd", [135, 165]],
    [3, 13, 3, 4, 0.9838, 0.9, 1, 1, 1, "cd", [169, 247]],
    [3, 14, 3, 4, 1.0069, 0.9, 0.88, 0.95, 1.4, "cd", [169, 247]],
    [3, 15, 3, 4, 0.9715, 0.9, 1.29, 1.05, 0.4, "cd", [169, 247]],
    [3, 16, 3, 4, 1.0204, 1, 0.67, 1.15, 0.66, "cd", [135, 247]],
    [3, 17, 3, 4, 0.9871, 1, 1, 1, 1, "dd", [203, 288]],
    [3, 18, 3, 4, 1.006, 0.9, 1.08, 0.95, 1.15, "cd", [169, 247]],
    [3, 19, 3, 4, 0.97, 1, 0.67, 1.15, 0.66, "bc", [135, 206]],
    [3, 20, 3, 4, 1.0243, 0.9, 0.96, 1.05, 0.8, "bc", [68, 123]],
    [3, 22, 3, 4, 1.0147, 1, 1.08, 0.95, 1.15, "cd", [169, 247]],
    [3, 23, 3, 4, 0.9892, 1, 1.45, 0.95, 0.7, "cc", [203, 288]],
    [3, 24, 3, 4, 1.0075, 1, 0.88, 0.95, 1.4, "cd", [203, 288]],
    [4, 1, 3, 5, 0.991, 0.95, 0.88, 0.95, 1.4, "ccd", [135, 247, 329]],
    [4, 2, 3, 5, 1.0168, 1, 0.7, 1.05, 1.12, "ddd", [135, 165, 206]],
    [4, 3, 3, 5, 0.9748, 1, 0.71, 0.95, 1.6, "cdd", [338, 411, 411]],
    [4, 4, 3, 5, 1.0039, 1, 0.96, 1.05, 0.8, "cdd", [169, 247, 329]],
    [4, 5, 3, 5, 0.9865, 1, 1.04, 0.95, 1.2, "cdd", [135, 206, 247]],
    [4, 6, 3, 5, 1.0237, 0.9, 1.3, 0.95, 0.88, "ddd", [135, 165, 247]],
    [4, 7, 3, 5, 0.9958, 0.9, 1.15, 0.95, 1.07, "cdd", [135, 165, 247]],
    [4, 8, 3, 5, 1.0156, 1, 0.92, 1.05, 0.85, "bcd", [135, 165, 206]],
    [4, 9, 3, 5, 0.9724, 1, 0.8, 1.1, 0.75, "ccd", [169, 247, 329]],
    [4, 10, 3, 5, 1.0099, 0.95, 0.7, 1.05, 1.12, "ccd", [135, 247, 329]],
    [4, 11, 3, 5, 0.9769, 1, 0.7, 1.05, 1.12, "ccd", [135, 206, 247]],
    [4, 12, 3, 5, 1.0066, 1, 1.2, 0.9, 1.25, "ccd", [169, 288, 329]],
    [4, 13, 3, 5, 0.979, 1, 0.71, 0.95, 1.6, "cdd", [135, 206, 247]],
    [4, 14, 3, 5, 1.0057, 0.9, 0.92, 1.05, 0.85, "cdd", [203, 329, 411]],
    [4, 15, 3, 5, 0.9787, 1, 0.71, 0.95, 1.6, "ddd", [169, 247, 329]],
    [4, 16, 3, 5, 1.0072, 0.95, 0.88, 0.95, 1.4, "ccd", [135, 247, 329]],
    [4, 17, 3, 5, 0.976, 1, 0.8, 1.1, 0.75, "cdd", [169, 247, 329]],
    [4, 18, 3, 5, 1.0111, 1, 0.67, 1.15, 0.66, "ddd", [203, 288, 329]],
    [4, 19, 3, 5, 0.9709, 1, 1.45, 0.95, 0.7, "ccd", [169, 247, 329]],
    [4, 20, 3, 5, 1.0174, 0.9, 1.29, 1.05, 0.4, "cdd", [135, 165, 247]],
    [4, 21, 3, 5, 0.9937, 0.95, 1.3, 0.95, 0.88, "cdd", [135, 206, 288]],
    [4, 22, 3, 5, 1.0261, 1, 0.67, 1.15, 0.66, "ccd", [169, 247, 288]],
    [4, 23, 3, 5, 0.9838, 1, 0.55, 1.05, 1.3, "bcd", [203, 329, 411]],
    [4, 24, 3, 5, 1.0069, 1, 0.71, 0.95, 1.6, "ccd", [135, 165, 206]],
];

var hero_card_index = {};
(function () {
    for (var i = 0; i < hero_cards.length; i++) {
        var row = hero_cards[i];
        hero_card_index[row[0] * 1000 + row[1]] = row;
    }
})();

function cal_hero_formula(id, level) {
    if (id < 100000 || id > 999999 || id !== Math.floor(id)) return 0;
    var quantity = Math.floor(id / 100000);
    var tier = Math.floor(id / 10000) % 10;
    var hero = Math.floor(id / 10) % 1000;
    var star = id % 10;
    if (quantity < 1 || quantity > 6) return 0;
    var card = hero_card_index[tier * 1000 + hero];
    if (!card || star < card[2] || star > card[3]) return 0;
    var index = star - card[2];
    var x = f(level);
    if (quantity === 6) {
        // Star 5 of tier 1 and of tier-4 heroes 1 to 20 divide by 15.
        var d = star === 5 && (tier === 1 || (tier === 4 && hero <= 20)) ? 15 : 10;
        return f(Math.floor(card[10][index] / ((x + 5) / d)));
    }
    if (card[4] === 0) return 0;
    if (quantity === 4) return 10;
    var t = hero_tiers[tier - 1];
    var u = (x + t.c[star - 1]) - 1;
    var narrowed = f(u);
    var p = f(narrowed * narrowed);
    var v = ((p * 0.3) + (u * t.a)) + t.b;
    var scale = hero_scales[card[9].charAt(index)];
    v = v * card[4];
    v = v * card[5];
    if (quantity === 2) {
        v = v * scale[0] * 0.5 * card[6] * 10;
    } else if (quantity === 3) {
        v = v * scale[1] * 0.5 * card[7] * 10;
    } else if (quantity === 5) {
        v = v * 0.03 * card[8];
    }
    // Half up to a whole number.
    return Math.floor(v + 0.5);
}

// ---- skill formulas ----
// skill_formula.get_result(id, x, v1 ... v14): x is the base value, v1 to
// v14 the fight values in the order of the call:
//    v1 to v5   acting side: attack, energy recovery, armour, hp recovery, maximum hp
//    v6         other side: hp (its plain value)
//    v7 to v10  other side: attack, armour, hp recovery, maximum hp
//    v11, v12   acting side, acting unit: attack, maximum energy
//    v13        acting side, second unit: maximum energy
//    v14        other side, second unit: maximum energy
// The formulas read:
//    A  = v8   other side's armour
//    H' = v6   other side's hp
//    M  = v5   acting side's maximum hp
//    M' = v10  other side's maximum hp
//    T  = v11  acting unit's attack
//    E2 = v13  second unit's maximum energy
// These are effective values (plain x (1 + percentage) + bonus), except H';
// the native reference reads plain values, so the two differ under bonuses
// by design.
//
// Shapes: ["c", c] the constant c; ["o", k] floor(x + k); ["a", K]
// floor(x - max(K - A, 1)) with K - A in single precision; ["t"] the same
// with 3T - A; ["v", r, V] floor(x + V x r); ["s", r] floor(x x r). An id
// not listed gives x itself.
var skill_formulas = {
    11: ["c", 1],
    22: ["c", 0],
    1100111: ["a", 300],
    1100121: ["a", 1000],
    1100131: ["a", 2400],
    1100141: ["a", 6000],
    1100151: ["a", 12000],
    1100211: ["a", 300],
    1100221: ["a", 1000],
    1100231: ["a", 2400],
    1100241: ["a", 6000],
    1100251: ["a", 12000],
    1200121: ["c", 0.2],
    1200131: ["c", 0.2],
    1200141: ["c", 0.3],
    1200211: ["o", 250],
    1200221: ["o", 800],
    1200231: ["o", 2000],
    1200311: ["c", 1],
    1200321: ["c", 1],
    1200411: ["a", 300],
    1200421: ["a", 1000],
    1200431: ["a", 2400],
    1200521: ["c", 5],
    1200531: ["c", 6],
    1200621: ["c", 1.5],
    1200631: ["c", 1.5],
    1200641: ["c", 2],
    1200711: ["o", 250],
    1200721: ["o", 800],
    1200731: ["o", 2000],
    1200811: ["c", 1],
    1200821: ["c", 1],
    1200911: ["a", 300],
    1200921: ["a", 1000],
    1200931: ["a", 2400],
    1201021: ["c", 5],
    1201031: ["c", 6],
    1201121: ["c", 0.5],
    1201131: ["c", 0.5],
    1201141: ["c", 0.75],
    1201211: ["o", 250],
    1201221: ["o", 800],
    1201231: ["o", 2000],
    1201311: ["c", 1],
    1201321: ["c", 1],
    1201411: ["a", 300],
    1201421: ["a", 1000],
    1201431: ["a", 2400],
    1201521: ["c", 5],
    1201531: ["c", 6],
    1300131: ["c", 2],
    1300141: ["c", 2],
    1300231: ["c", 4],
    1300241: ["c", 4],
    1300331: ["c", 0],
    1300341: ["c", 0],
    1300431: ["c", 0],
    1300441: ["c", 0],
    1300531: ["c", 0],
    1300541: ["c", 1],
    1300631: ["c", 0],
    1300641: ["c", 1],
    1300731: ["c", 1],
    1300741: ["c", 1],
    1300831: ["v", -0.2, "H'"],
    1300841: ["v", -0.25, "H'"],
    1300931: ["c", 4],
    1300941: ["c", 4],
    1301031: ["c", 1],
    1301041: ["c", 1],
    1301131: ["o", 1200],
    1301141: ["o", 3000],
    1301231: ["a", 1200],
    1301232: ["o", 1200],
    1301241: ["a", 3000],
    1301242: ["o", 3000],
    1301331: ["c", 2],
    1301341: ["c", 2],
    1301431: ["c", 4],
    1301441: ["c", 4],
    1301531: ["c", 1],
    1301541: ["c", 1],
    1301631: ["c", 1],
    1301641: ["c", 1],
    1301731: ["c", 4],
    1301741: ["c", 6],
    1301831: ["c", 1],
    1301841: ["c", 1],
    1301931: ["o", 2000],
    1301941: ["o", 5000],
    1302031: ["c", 0],
    1302041: ["c", 1],
    1302231: ["c", 4],
    1302241: ["c", 4],
    1302331: ["c", 1],
    1302341: ["c", 1],
    1302431: ["v", 0.5, "E2"],
    1302432: ["c", -1],
    1302441: ["v", 0.5, "E2"],
    1302442: ["c", -1],
    1400131: ["c", 1],
    1400141: ["c", 1],
    1400151: ["c", 1],
    1400231: ["a", 1200],
    1400232: ["o", 1200],
    1400241: ["a", 3000],
    1400242: ["o", 3000],
    1400251: ["a", 6000],
    1400252: ["o", 6000],
    1400331: ["c", 100000],
    1400341: ["c", 250000],
    1400351: ["c", 500000],
    1400431: ["c", 0],
    1400441: ["c", 0],
    1400451: ["c", 0],
    1400531: ["c", 3],
    1400541: ["c", 3],
    1400551: ["c", 3],
    1400631: ["c", 0],
    1400641: ["c", 0],
    1400651: ["c", 1],
    1400731: ["c", 0],
    1400741: ["c", 0],
    1400751: ["c", 1],
    1400831: ["o", 2000],
    1400841: ["o", 5000],
    1400851: ["o", 10000],
    1400931: ["c", 0],
    1400941: ["c", 0],
    1400951: ["c", 0],
    1401031: ["c", 1],
    1401041: ["c", 1],
    1401051: ["c", 1],
    1401131: ["c", 3],
    1401141: ["c", 3],
    1401151: ["c", 3],
    1401231: ["c", 2],
    1401241: ["c", 2],
    1401251: ["c", 2],
    1401331: ["c", 3],
    1401341: ["c", 3],
    1401351: ["c", 3],
    1401431: ["c", 0.2],
    1401441: ["c", 0.25],
    1401451: ["c", 0.3],
    1401531: ["c", 1],
    1401541: ["c", 1],
    1401551: ["c", 1],
    1401631: ["c", 1],
    1401641: ["c", 1],
    1401651: ["c", 1],
    1401731: ["c", 1],
    1401741: ["c", 1],
    1401751: ["c", 1],
    1401831: ["c", 1],
    1401841: ["c", 1],
    1401851: ["c", 1],
    1401931: ["c", 2],
    1401941: ["c", 2],
    1401951: ["c", 2],
    1402031: ["c", 0],
    1402041: ["c", 0],
    1402051: ["c", 1],
    1402131: ["o", -450],
    1402141: ["o", -1000],
    1402151: ["o", -2000],
    1402231: ["c", 5],
    1402241: ["c", 5],
    1402251: ["c", 5],
    1402331: ["c", 0.3],
    1402332: ["c", -0.8],
    1402341: ["c", 0.35],
    1402342: ["c", -0.9],
    1402351: ["c", 0.4],
    1402352: ["c", -1],
    1402431: ["o", 4000],
    1402432: ["c", 0],
    1402441: ["o", 10000],
    1402442: ["c", 0],
    1402451: ["o", 20000],
    1402452: ["c", 0],
    2100101: ["c", 0.1],
    2400101: ["c", 0],
    2400201: ["c", 3],
    2400301: ["c", 1],
    2400401: ["c", -0.3],
    2400501: ["c", 0],
    2400601: ["c", 1],
    2400701: ["c", 0.2],
    2400801: ["c", 0.4],
    2400901: ["t"],
    2401001: ["c", 1],
    2401101: ["c", 2],
    2401201: ["v", 0.05, "M"],
    2401301: ["c", 1],
    2401401: ["c", 1],
    2401501: ["c", 0.15],
    2401601: ["c", 2],
    2401701: ["c", 3],
    2401801: ["c", 1],
    2401901: ["c", -0.1],
    2402001: ["c", 0.1],
    2402101: ["c", 1],
    2402201: ["c", 3],
    2402301: ["v", 0.05, "H'"],
    2402302: ["s", 0.95],
    2402401: ["v", 0.1, "E2"],
    3000011: ["c", -0.25],
    3000021: ["c", -1],
    3000031: ["c", -1],
    3000041: ["c", 1],
    3000051: ["v", -0.2, "H'"],
    3000061: ["v", 0.2, "M"],
    3000071: ["c", 1000],
    3000081: ["c", 5000],
    3000091: ["c", 15000],
    3000101: ["c", 30000],
    3000111: ["c", 1],
    3000121: ["o", -100],
    3000131: ["o", -150],
    3000141: ["o", -200],
    3000151: ["o", -250],
    3000161: ["v", 0.4, "M"],
    3000171: ["c", -3],
    3000181: ["c", -1],
    3000191: ["o", -9000],
    3000201: ["v", -0.4, "M'"],
    4000011: ["c", 0],
    4000021: ["c", 3],
    4000031: ["c", 2],
    4000041: ["c", 4],
    4000051: ["c", 1],
    4000061: ["c", 1],
    4000062: ["v", -0.1, "M'"],
    4000071: ["c", 1],
    4000081: ["c", 1],
    4000091: ["c", 1],
    4000101: ["c", 1],
    4000111: ["c", 5],
    4000121: ["c", 5],
    4000131: ["c", 5],
    4000141: ["c", 5],
    4000151: ["c", 5]
};

var skill_formula = {
    get_result: function (id, x, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14) {
        var entry = skill_formulas.hasOwnProperty(id) ? skill_formulas[id] : null;
        if (!entry) return x;
        var values = { A: f(v8), "H'": f(v6), M: f(v5), "M'": f(v10), T: f(v11), E2: f(v13) };
        var t;
        switch (entry[0]) {
            case "c":
                return entry[1];
            case "o":
                return Math.floor(x + entry[1]);
            case "a":
                t = f(f(entry[1]) - values.A);
                return Math.floor(x - (t > 1 ? t : 1));
            case "t":
                t = f(f(3 * values.T) - values.A);
                return Math.floor(x - (t > 1 ? t : 1));
            case "v":
                return Math.floor(x + values[entry[2]] * entry[1]);
            case "s":
                return Math.floor(x * entry[1]);
        }
        return x;
    }
};
