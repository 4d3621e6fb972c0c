/* inventory.c - adding and looking up stock items */
#include <string.h>

#include "inventory.h"

void inventory_init(struct inventory *inv)
{
    inv->used = 0;
}

/* The index of the item called name, or -1. */
static int find(const struct inventory *inv, const char *name)
{
    int i;

    /* Linear search over the used slots only. */
    for (i = 0; i < inv->used; i++) {
        if (strcmp(inv->items[i].name, name) == 0)
            return i;
    }
    return -1;
}

/* Adds count to the item called name, first making it with a count of 0 when find has none, and
   returns the new total: adding 120 "bolts" and then 30 gives 150. */
int inventory_add(struct inventory *inv, const char *name, int count)
{
    int i = find(inv, name);

    if (i < 0) {
        i = inv->used++;
        strncpy(inv->items[i].name, name, ITEM_NAME_MAX - 1);
        inv->items[i].count = 0;
    }
    inv->items[i].count += count;
    return inv->items[i].count;
}

int inventory_count(const struct inventory *inv, const char *name)
{
    int i = find(inv, name);

    /* A name never added gives 0, the same as an item whose count is 0. */
    return i < 0 ? 0 : inv->items[i].count;
}
