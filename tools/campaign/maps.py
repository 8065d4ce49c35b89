"""The battle maps of the campaign, the single battles and the play-by-e-mail games.

Each function paints one map for its battle. The player's army (side 0) always
enters at the left edge: the game lines the army up on column 0 before the
deployment, so every side-0 deployment area starts at the left.
"""

from mapkit import ASSAULT, ATTACK, HOLD, RAID, SCOUT, SHELL, STAND, Map

# Iveria Federation (nation 3)
I_HQ, I_INF, I_BEAST, I_HEAVY, I_BLADE = 4000000, 4010300, 4020000, 4030000, 4040000
I_CRUSH, I_FIRE, I_ICE, I_DRAGON, I_ENG = 4050000, 4060000, 4070000, 4080000, 4090000
I_SCOUT, I_LEOPARD, I_SPARROW, I_GALE, I_BOLT, I_FORT = (4100000, 4110000, 4120000,
                                                         4130000, 4140000, 4170000)
# Jarban Empire (nation 2)
J_HQ, J_INF, J_GUARD, J_BEAST, J_HEAVY, J_BLADE = (3000000, 3010000, 3010100, 3020000,
                                                   3030000, 3040000)
J_CRUSH, J_FIRE, J_ICE, J_DRAGON, J_ENG = 3050000, 3060000, 3070000, 3080000, 3090000
J_SCOUT, J_WOLF, J_OWL, J_GALE, J_BOLT, J_FORT = (3100000, 3110000, 3120000, 3130000,
                                                  3140100, 3170000)
# Britis United States (nation 1), the ally of operations 7 and 8
B_INF, B_BEAST, B_FIRE, B_SCOUT = 2010000, 2020000, 2060000, 2100000
# Kingdom of Prisis (nation 0), the player's own relief columns
P_INF, P_BEAST, P_FIRE = 1010000, 1020000, 1060000


def west_zone(m, width, rows=None):
    y0, y1 = rows if rows else (0, m.rows - 1)
    m.zone(0, m.rect(0, y0, width - 1, y1))


def s01():
    m = Map("S01 Harte, the border village", 22, 16, 6)
    m.comments.append("An Iverian vanguard holds the village; a brook with one bridge runs north-south.")
    m.woods((15, 2), 2)
    m.woods((6, 13), 1)
    m.hill((17, 12), 3, 3)
    m.river([(11, 0), (10, 5), (11, 10), (10, 15)], fords=[(11, 10)], bridges=[(10, 5)])
    m.town((15, 7), 1)
    m.road([(0, 6), (10, 5), (15, 7), (21, 8)])
    west_zone(m, 4)
    m.zone(1, m.rect(19, 0, 21, 15))
    m.objective(15, 7, 0, 100, 1)  # the village
    m.objective(10, 5, 0, 40, 0)  # the bridge, still ours
    m.objective(17, 12, 1, 40, 1)  # the hill watch post
    m.unit(I_HQ, 1, 19, 7, orders=STAND)
    m.group(I_INF, 1, [(15, 6), (16, 7), (15, 8)], HOLD)
    m.group(I_INF, 1, [(12, 4), (12, 9)], ATTACK)
    m.unit(I_SCOUT, 1, 13, 2, orders=SCOUT)
    m.unit(I_LEOPARD, 1, 17, 12, orders=HOLD)
    m.unit(I_FIRE, 1, 18, 9, orders=SHELL)
    return m


def s02():
    m = Map("S02 the Raz crossing", 26, 18, 8)
    m.comments.append("The Raz river splits the field; two fords and a bridge, the enemy on the east bank.")
    m.river([(13, 0), (12, 4), (14, 9), (12, 13), (13, 17)], fords=[(12, 4), (12, 13)],
            bridges=[(14, 9)], width=2)
    m.woods((5, 3), 2)
    m.woods((20, 15), 2)
    m.hill((19, 4), 4, 3)
    m.town((20, 9), 2)
    m.road([(0, 9), (14, 9), (20, 9), (25, 10)])
    m.road([(20, 9), (19, 4)])
    west_zone(m, 4)
    m.zone(1, m.rect(23, 0, 25, 17))
    m.objective(12, 4, 0, 50, 1)  # north ford
    m.objective(12, 13, 0, 50, 1)  # south ford
    m.objective(14, 9, 1, 80, 1)  # the stone bridge
    m.objective(20, 9, 0, 120, 1)  # the town of Razbel
    m.objective(5, 3, 0, 40, 0)  # our camp in the west wood
    m.unit(I_HQ, 1, 22, 9, orders=STAND)
    m.group(I_INF, 1, [(15, 8), (15, 10), (14, 4), (14, 13)], HOLD)
    m.group(I_INF, 1, [(19, 8), (20, 10)], STAND)
    m.group(I_BEAST, 1, [(17, 6), (17, 12)], ATTACK)
    m.group(I_FIRE, 1, [(19, 4), (21, 12)], SHELL)
    m.unit(I_SCOUT, 1, 15, 1, orders=SCOUT)
    return m


def s03():
    m = Map("S03 the misty woods of Selve", 26, 20, 8, visibility=2)
    m.comments.append("Deep woods and mist; an ambush at the clearing, a relief column from the east in turn 6.")
    for c, r in (((6, 4), 3), ((14, 3), 3), ((9, 14), 3), ((18, 12), 3), ((21, 4), 2)):
        m.woods(c, r)
    m.set(m.disc((13, 9), 2), "g", 0)  # the clearing
    m.town((13, 9), 0, fields=0)
    m.set([(13, 9)], "p", 8)  # the old shrine, in ruins
    m.river([(25, 14), (20, 17), (16, 19)])
    m.road([(0, 10), (13, 9), (25, 8)])
    for (x, y) in m.disc((13, 9), 6):
        m.mist[(x, y)] = 40
    west_zone(m, 3)
    m.objective(13, 9, 1, 100, 0)  # the shrine we came to hold
    m.objective(21, 4, 0, 60, 1)  # the enemy camp
    m.objective(25, 8, 0, 60, 1)  # the east road
    m.unit(I_HQ, 1, 23, 5, orders=STAND)
    m.group(I_INF, 1, [(9, 6), (10, 12), (16, 7), (16, 11)], ATTACK)  # the ambush
    m.group(I_BLADE, 1, [(14, 4), (12, 14)], RAID)
    m.group(I_ICE, 1, [(20, 6)], SHELL)
    m.group(I_INF, 1, [(21, 3), (22, 5)], HOLD)
    # The relief column of turn 6 comes in on the east road.
    m.group(I_INF, 1, [(25, 7), (25, 8), (25, 9)], ASSAULT, arrival=6)
    m.group(I_BEAST, 1, [(24, 7), (24, 9)], ATTACK, arrival=6)
    return m


def s04():
    m = Map("S04 the fort on Gelm hill", 26, 20, 8)
    m.comments.append("The Iverian fort sits on Gelm hill behind a frozen marsh; scouts have marked it.")
    m.hill((18, 9), 6, 5, top="k")
    m.hill((8, 3), 2, 2)
    m.set(m.disc((11, 13), 2), "m")  # the frozen marsh
    m.woods((5, 15), 2)
    m.woods((22, 17), 2)
    m.road([(0, 5), (8, 3), (18, 9), (25, 11)])
    west_zone(m, 4)
    m.objective(18, 9, 1, 150, 1)  # the fort
    m.objective(8, 3, 0, 40, 0)  # our hill
    m.objective(22, 16, 0, 60, 1)  # the supply depot
    m.unit(I_HQ, 1, 20, 9, orders=STAND)
    m.unit(I_FORT, 1, 18, 9, orders=STAND)
    m.group(I_INF, 1, [(17, 8), (17, 10), (19, 8), (19, 10), (16, 9)], HOLD)
    m.group(I_ICE, 1, [(20, 7), (20, 11)], SHELL)
    m.group(I_HEAVY, 1, [(21, 13)], ATTACK)
    m.group(I_BEAST, 1, [(14, 5), (14, 14)], ATTACK)
    m.unit(I_INF, 1, 22, 16, orders=STAND)
    m.unit(I_SPARROW, 1, 12, 9, orders=SCOUT)
    return m


def s05():
    m = Map("S05 the red-sand road", 28, 20, 10)
    m.comments.append("Jarban marches up the southern high road; we hold the post town of Kelde.")
    m.set(m.rect(14, 0, 27, 19), "r")
    m.scatter((20, 10), 8, "p", 0.4)
    m.hill((10, 4), 3, 3)
    m.hill((12, 16), 3, 3)
    m.town((8, 10), 2)
    m.woods((3, 16), 2)
    m.road([(0, 10), (8, 10), (27, 11)])
    m.road([(8, 10), (10, 4)])
    west_zone(m, 5)
    m.zone(1, m.rect(25, 0, 27, 19))
    m.objective(8, 10, 1, 150, 0)  # Kelde
    m.objective(10, 4, 0, 50, 0)
    m.objective(12, 16, 0, 50, 0)
    m.objective(22, 11, 0, 60, 1)  # the enemy's water wells
    m.unit(J_HQ, 1, 25, 11, orders=STAND)
    m.group(J_INF, 1, [(20, 9), (20, 11), (20, 13), (18, 10), (18, 12)], ASSAULT)
    m.group(J_BEAST, 1, [(22, 6), (22, 15), (23, 9)], ATTACK)
    m.group(J_FIRE, 1, [(24, 8), (24, 14)], SHELL)
    m.unit(J_WOLF, 1, 19, 3, orders=SCOUT)
    m.unit(J_GUARD, 1, 22, 11, orders=HOLD)
    m.group(J_INF, 1, [(27, 10), (27, 12)], ASSAULT, arrival=4)
    return m


def s06():
    m = Map("S06 the valley of Ashfall", 28, 22, 10)
    m.comments.append("A narrow valley between two ridges; the pass fort at the east end.")
    # The ridges rise a level a row, so beasts can climb them too, slowly.
    for x in range(28):
        for y in list(range(0, 5)) + list(range(17, 22)):
            m.height[y][x] = 5 - y if y < 5 else y - 16
            m.terrain[y][x] = "k" if y in (0, 1, 20, 21) else "r"
    m.river([(0, 12), (10, 11), (20, 13), (27, 12)], fords=[(10, 11)], bridges=[(20, 13)])
    m.woods((6, 7), 2)
    m.woods((15, 15), 1)
    m.hill((23, 8), 4, 3, top="k")
    m.road([(0, 9), (10, 9), (20, 13), (27, 10)])
    west_zone(m, 4, (5, 16))
    m.objective(23, 8, 1, 150, 1)  # the pass fort
    m.objective(20, 13, 0, 60, 1)  # the bridge
    m.objective(6, 7, 0, 40, 0)  # the grove
    m.objective(14, 3, 0, 60, 2)  # the ridge path nobody holds yet
    m.unit(J_HQ, 1, 25, 9, orders=STAND)
    m.group(J_HEAVY, 1, [(18, 9), (18, 14)], ATTACK)
    m.group(J_BEAST, 1, [(15, 7), (15, 14), (16, 10)], ATTACK)
    m.group(J_INF, 1, [(22, 7), (22, 9), (21, 12), (20, 14)], HOLD)
    m.group(J_DRAGON, 1, [(24, 11)], SHELL)
    m.group(J_FIRE, 1, [(25, 6)], SHELL)
    m.unit(J_OWL, 1, 13, 3, orders=SCOUT)
    return m


def s07():
    m = Map("S07 the harbour of Portsail", 28, 22, 10)
    m.comments.append("Britis harbour town; the sea to the east, Jarban landing troops at the quays.")
    m.set([(x, y) for y in range(22) for x in range(24 + (y % 3 == 0), 28)], "w", 0)
    m.set([(x, y) for y in range(22) for x in range(23, 24)], "s", 0)
    m.town((19, 10), 3, fields=0)
    m.set([(22, 6), (22, 14)], "p", 8)  # the burnt quays
    m.woods((6, 4), 2)
    m.hill((8, 16), 3, 3)
    m.road([(0, 10), (19, 10), (22, 6)])
    m.road([(19, 10), (22, 14)])
    west_zone(m, 4)
    m.objective(19, 10, 0, 150, 0)  # the town hall
    m.objective(22, 6, 0, 60, 1)  # north quay
    m.objective(22, 14, 0, 60, 1)  # south quay
    m.objective(8, 16, 1, 40, 0)
    # The Britis garrison fights under our command.
    m.group(B_INF, 0, [(18, 9), (19, 11), (17, 10)], None)
    m.unit(B_FIRE, 0, 16, 10)
    m.unit(J_HQ, 1, 22, 10, orders=STAND)
    m.group(J_INF, 1, [(21, 5), (21, 7), (21, 13), (21, 15)], ASSAULT)
    m.group(J_GUARD, 1, [(22, 6), (22, 14)], HOLD)
    m.group(J_BEAST, 1, [(20, 3), (20, 18)], ATTACK)
    m.group(J_ICE, 1, [(22, 9)], SHELL)
    m.group(J_INF, 1, [(22, 5), (22, 15), (22, 11)], ASSAULT, arrival=3)
    return m


def s08():
    m = Map("S08 the Norwick pass", 26, 22, 10, visibility=4)
    m.comments.append("Britis north; snow-covered pass between two lakes, Iveria dug in at the summit.")
    m.set(m.disc((5, 4), 3), "w", 0)
    m.set(m.disc((21, 18), 3), "w", 0)
    m.hill((14, 11), 5, 5, top="k")
    m.woods((4, 15), 2)
    m.woods((22, 4), 2)
    m.road([(0, 11), (14, 11), (25, 10)])
    west_zone(m, 3, (8, 21))
    m.objective(14, 11, 1, 150, 1)  # the summit
    m.objective(22, 4, 0, 60, 1)
    m.objective(4, 15, 0, 40, 0)
    m.group(B_INF, 0, [(2, 8), (2, 10)], None)
    m.unit(B_SCOUT, 0, 1, 12)
    m.unit(I_HQ, 1, 18, 11, orders=STAND)
    m.unit(I_FORT, 1, 14, 11, orders=STAND)
    m.group(I_INF, 1, [(13, 10), (13, 12), (15, 10), (15, 12), (22, 4)], HOLD)
    m.group(I_HEAVY, 1, [(17, 7), (17, 15)], ATTACK)
    m.group(I_DRAGON, 1, [(19, 9)], SHELL)
    m.group(I_ICE, 1, [(19, 13)], SHELL)
    m.unit(I_LEOPARD, 1, 10, 5, orders=SCOUT)
    return m


def s09():
    m = Map("S09 the streets of Lindmark", 26, 20, 10)
    m.comments.append("The occupied northern city of the kingdom; the canal and the old castle.")
    m.town((14, 9), 4, fields=0)
    m.river([(8, 0), (9, 6), (8, 12), (9, 19)], bridges=[(9, 6), (8, 12)])
    m.set([(18, 4)], "p", 8)
    m.hill((18, 4), 2, 1)
    m.woods((3, 4), 2)
    m.road([(0, 6), (9, 6), (14, 9), (25, 9)])
    m.road([(0, 13), (8, 12), (14, 9), (18, 4)])
    west_zone(m, 4)
    m.objective(14, 9, 1, 120, 1)  # the market square
    m.objective(18, 4, 0, 100, 1)  # the old castle
    m.objective(9, 6, 0, 40, 1)  # north bridge
    m.objective(8, 12, 0, 40, 1)  # south bridge
    m.objective(3, 4, 0, 40, 0)  # our camp in the west park
    m.unit(I_HQ, 1, 18, 5, orders=STAND)
    m.group(I_INF, 1, [(10, 6), (9, 12), (13, 8), (15, 10), (17, 4)], HOLD)
    m.group(I_ENG, 1, [(12, 10)], STAND)
    m.group(I_BEAST, 1, [(16, 13), (19, 9)], ATTACK)
    m.group(I_FIRE, 1, [(20, 6)], SHELL)
    m.group(I_BOLT, 1, [(15, 8)], HOLD)
    m.unit(I_SCOUT, 1, 11, 15, orders=SCOUT)
    # The engineers have mined the east ends of both bridges.
    m.mines += [(10, 5, 2, [1]), (10, 7, 2, [1]), (9, 13, 2, [1]), (9, 11, 2, [1])]
    return m


def s10():
    m = Map("S10 the glacier road of Hellgard", 22, 60, 8, visibility=4)
    m.comments += ["Sixty rows north to south. Take the ice bridge; if we win, the legend wakes,",
                   "both sides' waiting columns come in and the army escapes by the south-west corner."]
    for y in range(0, 14):
        for x in range(22):
            m.terrain[y][x] = "k" if (x + y) % 5 == 0 else "r"
            m.height[y][x] = 2
    m.river([(0, 24), (8, 23), (14, 25), (21, 24)], bridges=[(14, 25)], fords=[(6, 23)])
    m.hill((16, 8), 5, 4, top="k")  # the watchtower crag
    m.woods((5, 34), 3)
    m.woods((16, 44), 3)
    m.set(m.disc((10, 52), 2), "m")
    m.road([(0, 29), (14, 25), (16, 8), (21, 2)])
    m.road([(0, 59), (6, 50), (10, 40), (0, 29)])
    west_zone(m, 5, (26, 40))
    m.zone(1, m.rect(18, 0, 21, 6))
    m.objective(14, 25, 1, 120, 1)  # the ice bridge
    m.objective(16, 8, 0, 100, 1)  # the watchtower
    m.objective(5, 34, 0, 40, 0)  # our camp in the woods
    m.unit(I_HQ, 1, 18, 6, orders=STAND)
    m.group(I_INF, 1, [(14, 24), (15, 26), (13, 26), (15, 9), (17, 9)], HOLD)
    m.group(I_BEAST, 1, [(11, 20), (17, 20)], ATTACK)
    m.group(I_ICE, 1, [(16, 12)], SHELL)
    m.unit(I_LEOPARD, 1, 8, 18, orders=SCOUT)
    # The legend's columns wait beyond the battle's end; only the extension calls them.
    # They come in on the top rows, away from the objectives the army fights for.
    m.group(I_DRAGON, 1, [(14, 0), (18, 0)], SHELL, arrival=99)
    m.group(I_CRUSH, 1, [(10, 0), (16, 1), (20, 1)], ASSAULT, arrival=99)
    m.group(I_HEAVY, 1, [(12, 1), (6, 0)], ASSAULT, arrival=99)
    m.group(I_INF, 1, [(2, 0), (4, 1), (8, 1)], ASSAULT, arrival=99)
    # Our rear guard holds the road to the south-west corner.
    m.group(P_INF, 0, [(3, 55), (5, 53), (7, 51)], None, arrival=99)
    m.group(P_FIRE, 0, [(2, 57)], None, arrival=99)
    return m


def s11():
    m = Map("S11 the shore of the Dead Sea", 26, 20, 10)
    m.comments.append("Landing on the grey shore; the sea to the west, salt marsh and the coast forts.")
    m.set([(x, y) for y in range(20) for x in range(0, 2)], "p", 0)  # the beach
    m.set([(x, y) for y in range(20) for x in range(2, 4)], "s", 0)
    m.set(m.disc((9, 6), 2), "m")
    m.set(m.disc((10, 15), 2), "m")
    m.hill((19, 5), 3, 2)
    m.hill((19, 15), 3, 2)
    m.town((22, 10), 1)
    m.road([(4, 10), (22, 10), (25, 10)])
    m.road([(19, 5), (22, 10), (19, 15)])
    west_zone(m, 6)
    m.objective(19, 5, 1, 80, 1)
    m.objective(19, 15, 1, 80, 1)
    m.objective(22, 10, 0, 120, 1)  # the salt works
    m.objective(5, 10, 0, 60, 0)  # our landing beach
    m.unit(J_HQ, 1, 24, 10, orders=STAND)
    m.unit(J_FORT, 1, 19, 5, orders=STAND)
    m.unit(J_FORT, 1, 19, 15, orders=STAND)
    m.group(J_INF, 1, [(18, 6), (18, 14), (21, 9), (21, 11)], HOLD)
    m.group(J_GUARD, 1, [(14, 8), (14, 12)], ATTACK)
    m.group(J_HEAVY, 1, [(16, 10)], ATTACK)
    m.group(J_DRAGON, 1, [(23, 7)], SHELL)
    m.group(J_FIRE, 1, [(23, 13)], SHELL)
    m.group(J_BEAST, 1, [(25, 8), (25, 12)], RAID, arrival=5)
    return m


def s12():
    m = Map("S12 the castle of Gorvan", 26, 22, 12)
    m.comments.append("The imperial castle on its rock, a moat and two gates; the town below.")
    m.hill((18, 11), 6, 4, top="k")
    ring = [(x, y) for x, y in m.disc((18, 11), 5) if (x, y) not in m.disc((18, 11), 4)]
    m.set(ring, "w", 0)
    m.set([(13, 11), (21, 7)], "p", 0)  # the two gates
    m.set(m.disc((18, 11), 1), "p", 2)  # the keep
    m.town((6, 11), 2)
    m.woods((4, 3), 2)
    m.woods((5, 19), 2)
    m.road([(0, 11), (6, 11), (13, 11), (18, 11)])
    m.road([(18, 11), (21, 7), (25, 2)])
    west_zone(m, 4)
    m.objective(18, 11, 1, 200, 1)  # the keep
    m.objective(13, 11, 0, 60, 1)  # west gate
    m.objective(21, 7, 0, 60, 1)  # north gate
    m.objective(6, 11, 0, 60, 0)  # the lower town
    m.unit(J_HQ, 1, 18, 11, orders=STAND)
    m.group(J_GUARD, 1, [(17, 10), (19, 12), (14, 11), (21, 8)], HOLD)
    m.group(J_INF, 1, [(17, 12), (19, 10), (10, 8), (10, 14)], ATTACK)
    m.group(J_ICE, 1, [(18, 10)], SHELL)
    m.group(J_FIRE, 1, [(18, 12)], SHELL)
    m.group(J_CRUSH, 1, [(23, 4)], RAID)
    m.group(J_BOLT, 1, [(16, 11)], HOLD)
    m.group(J_HEAVY, 1, [(25, 2), (25, 20)], ASSAULT, arrival=6)
    return m


def s13():
    m = Map("S13 the hall of Vornhale", 26, 22, 12, visibility=2)
    m.comments += ["The sealed hall. Four seal stones are ours; hold every one for twelve turns.",
                   "The enemy scores nothing at the start; each stone it takes ends the campaign."]
    for y in range(22):
        for x in range(26):
            m.terrain[y][x] = "k" if (x * 7 + y * 3) % 11 == 0 else "p"
            m.extras[y][x] = 8 if (x + y * 5) % 13 == 0 else 0
    m.hill((8, 11), 3, 2, top="p")
    m.set(m.disc((8, 11), 0), "p", 8)  # the sealing altar
    m.river([(14, 0), (13, 6)])
    m.river([(13, 15), (14, 21)])
    m.set(m.disc((20, 11), 2), "b", 1)
    m.road([(0, 11), (8, 11), (25, 11)])
    m.zone(0, m.disc((8, 11), 5))
    west_zone(m, 3)
    for x, y in ((8, 7), (8, 15), (12, 11), (5, 11)):
        m.objective(x, y, 1, 100, 0)  # the seal stones
    m.unit(J_HQ, 1, 25, 11, orders=STAND)
    m.group(J_GUARD, 1, [(22, 8), (22, 14), (21, 11)], ASSAULT)
    m.group(J_CRUSH, 1, [(22, 5), (22, 17)], ASSAULT)
    m.group(J_DRAGON, 1, [(24, 6), (24, 16)], SHELL)
    # A scout afoot: an owl (20 points) would fly over a stone in the first phase and
    # end the campaign before the player could answer.
    m.group(J_SCOUT, 1, [(23, 11)], SCOUT)
    m.group(J_BEAST, 1, [(25, 4), (25, 18), (25, 11)], ASSAULT, arrival=4)
    m.group(J_HEAVY, 1, [(25, 7), (25, 15)], ASSAULT, arrival=8)
    m.group(J_INF, 1, [(25, 2), (25, 9), (25, 13), (25, 20)], ASSAULT, arrival=10)
    return m


def single_meadow():
    m = Map("Single: the meadow of two mills", 20, 16, 8)
    m.river([(10, 0), (9, 8), (10, 15)], bridges=[(10, 4), (9, 11)])
    m.town((4, 4), 1)
    m.town((15, 11), 1)
    m.woods((15, 3), 2)
    m.woods((4, 12), 1)
    m.road([(0, 4), (4, 4), (10, 4), (15, 11), (19, 11)])
    west_zone(m, 4)
    m.zone(1, m.rect(16, 0, 19, 15))
    m.objective(10, 4, 0, 50, 2)
    m.objective(9, 11, 0, 50, 2)
    m.objective(15, 11, 0, 100, 1)
    m.objective(4, 4, 0, 100, 0)
    m.unit(I_HQ, 1, 18, 11, orders=STAND)
    m.group(I_INF, 1, [(14, 10), (16, 12), (12, 4), (12, 12)], ATTACK)
    m.group(I_BEAST, 1, [(15, 3)], RAID)
    m.group(I_FIRE, 1, [(17, 9)], SHELL)
    return m


def single_ridge():
    m = Map("Single: the long ridge", 22, 18, 10)
    m.hill((11, 8), 4, 4, top="k")
    m.woods((4, 15), 2)
    m.woods((18, 2), 2)
    m.set(m.disc((17, 14), 2), "m")
    m.road([(0, 8), (11, 8), (21, 8)])
    west_zone(m, 4)
    m.zone(1, m.rect(18, 0, 21, 17))
    m.objective(11, 8, 1, 150, 2)
    m.objective(4, 15, 0, 50, 0)
    m.objective(18, 2, 0, 50, 1)
    m.unit(I_HQ, 1, 20, 8, orders=STAND)
    m.group(I_INF, 1, [(15, 6), (15, 10), (17, 8)], ATTACK)
    m.group(I_HEAVY, 1, [(19, 5)], ATTACK)
    m.group(I_ICE, 1, [(19, 11)], SHELL)
    m.unit(I_SCOUT, 1, 18, 2, orders=HOLD)
    return m


def single_marsh():
    m = Map("Single: the marsh causeway", 22, 16, 8, visibility=2)
    m.set(m.rect(7, 0, 14, 15), "m")
    m.scatter((11, 8), 6, "s", 0.3)
    m.road([(0, 8), (21, 8)])
    m.set([(11, 8)], "p", 8)
    m.woods((3, 3), 2)
    m.woods((18, 13), 2)
    west_zone(m, 4)
    m.zone(1, m.rect(18, 0, 21, 15))
    m.objective(11, 8, 1, 120, 2)
    m.objective(3, 3, 0, 40, 0)
    m.objective(18, 13, 0, 40, 1)
    m.unit(I_HQ, 1, 20, 7, orders=STAND)
    m.group(I_INF, 1, [(16, 7), (16, 9), (18, 13)], HOLD)
    m.group(I_BEAST, 1, [(17, 4), (17, 12)], ATTACK)
    m.group(I_FIRE, 1, [(19, 9)], SHELL)
    return m


def pbem_fords():
    m = Map("PBEM: the three fords", 22, 16, 10)
    m.river([(11, 0), (10, 8), (11, 15)], fords=[(11, 2), (10, 8), (11, 13)], width=2)
    m.woods((5, 3), 2)
    m.woods((16, 12), 2)
    m.town((4, 11), 1)
    m.town((17, 4), 1)
    m.road([(0, 11), (4, 11), (10, 8), (17, 4), (21, 4)])
    m.zone(0, m.rect(0, 0, 3, 15))
    m.zone(1, m.rect(18, 0, 21, 15))
    m.objective(10, 8, 0, 100, 2)
    m.objective(4, 11, 0, 60, 0)
    m.objective(17, 4, 0, 60, 1)
    return m


def pbem_hills():
    m = Map("PBEM: twin hills", 24, 18, 12)
    m.hill((8, 5), 4, 3, top="k")
    m.hill((15, 12), 4, 3, top="k")
    m.woods((15, 4), 2)
    m.woods((8, 13), 2)
    m.set(m.disc((12, 9), 1), "p", 8)
    m.road([(0, 9), (12, 9), (23, 9)])
    m.zone(0, m.rect(0, 0, 3, 17))
    m.zone(1, m.rect(20, 0, 23, 17))
    m.objective(8, 5, 1, 80, 2)
    m.objective(15, 12, 1, 80, 2)
    m.objective(12, 9, 0, 120, 2)
    return m


STORY = [s01, s02, s03, s04, s05, s06, s07, s08, s09, s10, s11, s12, s13]
SINGLE = {"meadow.sce": single_meadow, "ridge.sce": single_ridge, "marsh.sce": single_marsh}
PBEM = {"fords.sce": pbem_fords, "hills.sce": pbem_hills}


def all_maps():
    """(data folder, file name, map) for every shipped map."""
    out = [("scenario", "S%02d.sce" % (i + 1), f()) for i, f in enumerate(STORY)]
    out += [("singlescenario", name, f()) for name, f in SINGLE.items()]
    out += [("pbemscenario", name, f()) for name, f in PBEM.items()]
    return out
