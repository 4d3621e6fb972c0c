/* inventory.c - adding, removing and looking up stock items */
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

    for (i = 0; i < inv->used; i++) {
        if (strcmp(inv->items[i].name, name) == 0)
            return i;
    }
    return -1;
}

/* Adds count of an item; -1 when the list is full. */
int inventory_add(struct inventory *inv, const char *name, int count)
{
    int i = find(inv, name);

    if (i < 0) {
        if (inv->used == INVENTORY_MAX)
            return -1;
        i = inv->used++;
        strncpy(inv->items[i].name, name, ITEM_NAME_MAX - 1);
        inv->items[i].name[ITEM_NAME_MAX - 1] = '\0';
        inv->items[i].count = 0;
    }
    inv->items[i].count += count;
    return inv->items[i].count;
}

/* Takes count of an item away; -1 when there is not that much. */
int inventory_remove(struct inventory *inv, const char *name, int count)
{
    int i = find(inv, name);

    if (i < 0 || inv->items[i].count < count)
        return -1;
    inv->items[i].count -= count;
    return inv->items[i].count;
}

int inventory_count(const struct inventory *inv, const char *name)
{
    int i = find(inv, name);

    return i < 0 ? 0 : inv->items[i].count;
}
