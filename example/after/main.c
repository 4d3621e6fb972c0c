/* main.c - a short run of the stock list */
#include <stdio.h>

#include "inventory.h"

int main(void)
{
    struct inventory inv;

    inventory_init(&inv);
    inventory_add(&inv, "bolts", 120);
    inventory_add(&inv, "nuts", 80);
    if (inventory_remove(&inv, "bolts", 20) < 0)
        fprintf(stderr, "not enough bolts\n");
    printf("bolts: %d\n", inventory_count(&inv, "bolts"));
    return 0;
}
