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
