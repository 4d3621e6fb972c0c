/* inventory.h - a small stock list kept in memory */
#ifndef INVENTORY_H
#define INVENTORY_H

/* Bytes in each item's name array, so a NUL-terminated name fits at most 31 characters. */
#define ITEM_NAME_MAX 32
#define INVENTORY_MAX 64

struct item {
    char name[ITEM_NAME_MAX];
    int count;
};

struct inventory {
    /* Fixed storage of INVENTORY_MAX (64) items, with no growth beyond it. */
    struct item items[INVENTORY_MAX];
    int used;
};

void inventory_init(struct inventory *inv);
int inventory_add(struct inventory *inv, const char *name, int count);
int inventory_count(const struct inventory *inv, const char *name);

#endif
