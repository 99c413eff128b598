// The team-cost rule of an advancement: whether the player's line-up would
// go over the cost allowed at the player's level once the card takes its
// advanced form's cost.
#pragma once

namespace kelvo {

class BagDB;

// Sums (in 64 bits) the static cost of every stored card in a team slot;
// full when sum - the card's cost + the new cost exceeds the allowance of
// the player's level (equal is not full). A card outside the team is never
// full; so is a null card.
bool costIsFull(const BagDB* card, int newCost);

}  // namespace kelvo
