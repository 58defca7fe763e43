-- Document totals stored as the float sum of their goods value and VAT (an
-- external invoice's from its lines, a reduction's self-invoice, a text
-- import's documents) carry no remainder past the cent any more.
-- Transforms: doc.
-- Rewrites: doc. A total that is its goods value plus its VAT, each at cents,
-- but was stored with a float remainder (0.30000000000000004) is rounded to the
-- cent it stands for; every other total stays as it was.
update doc
   set val_mon = round(val_mon::numeric, 2)::double precision
 where val_mon is not null and val_mon_marfa is not null and val_mon_tva is not null
   and val_mon <> round(val_mon::numeric, 2)::double precision
   and val_mon_marfa = round(val_mon_marfa::numeric, 2)::double precision
   and val_mon_tva = round(val_mon_tva::numeric, 2)::double precision
   and val_mon = val_mon_marfa + val_mon_tva;
